import QtQuick
import QtQuick.Layouts
import Zorvane.Widgets
import Zorvane.Organizations

// "Ajouter un frais": name, category, amount (empty or 0 for a free
// amount), currency and description. An amount that does not read is
// refused here, before anything is sent.
OrganizationDialog {
    id: root
    objectName: "organization-fee-dialog"
    required property OrganizationDetailScreenState screenState
    property string category: "other"
    property string currency: "USD"
    title: "Ajouter un frais"

    onAboutToShow: {
        nameField.text = ""
        amountField.text = ""
        amountField.errorText = ""
        descriptionField.text = ""
        category = screenState.defaultFeeCategory
        currency = "USD"
    }

    ZorvaneTextField {
        id: nameField
        objectName: "organization-fee-name"
        label: "Nom du frais"
        Layout.fillWidth: true
    }
    ZorvaneComboBox {
        objectName: "organization-fee-category"
        label: "Categorie"
        textRole: "text"
        valueRole: "value"
        model: root.screenState.feeCategories
        currentIndex: {
            const list = root.screenState.feeCategories
            for (let i = 0; i < list.length; ++i) {
                if (list[i].value === root.category)
                    return i
            }
            return -1
        }
        Layout.fillWidth: true
        onActivated: index => root.category = valueAt(index)
    }
    ZorvaneTextField {
        id: amountField
        objectName: "organization-fee-amount"
        label: "Montant global a payer"
        amount: true
        Layout.fillWidth: true
        onTextEdited: errorText = ""
    }
    ZorvaneComboBox {
        objectName: "organization-fee-currency"
        label: "Devise"
        model: ["USD", "CDF"]
        currentIndex: root.currency === "CDF" ? 1 : 0
        Layout.fillWidth: true
        onActivated: index => root.currency = index === 1 ? "CDF" : "USD"
    }
    ZorvaneTextArea {
        id: descriptionField
        objectName: "organization-fee-description"
        label: "Description"
        minimumLines: 2
        maximumLines: 3
        Layout.fillWidth: true
    }

    buttons: [
        ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.close() },
        ZorvaneButton {
            objectName: "organization-fee-save"
            text: "Enregistrer"
            busy: root.screenState.creatingFee
            enabled: !root.screenState.creatingFee
            onClicked: {
                const refusal = root.screenState.feeAmountRefusal(amountField.text)
                if (refusal !== "") {
                    amountField.errorText = refusal
                    return
                }
                root.close()
                root.screenState.createFee(nameField.text, root.category, amountField.text, root.currency,
                                           descriptionField.text)
            }
        }
    ]
}
