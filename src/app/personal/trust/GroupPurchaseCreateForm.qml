import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Trust

// "Nouvel achat en gros": the creation form of a campaign. The texts live
// in the page's state; the messages under the fields come from it.
OperationSectionCard {
    id: root
    property GroupPurchasesScreenState screenState: null
    readonly property var form: screenState ? screenState.form : ({})
    readonly property var errors: screenState ? screenState.formErrors : ({})

    component FormField: ZorvaneTextField {
        property string key: ""
        objectName: "group-purchase-form-" + key
        text: root.form[key] || ""
        errorText: root.errors[key] || ""
        onTextEdited: root.screenState.setField(key, text)
        Layout.fillWidth: true
        // Two fields side by side share the row equally.
        Layout.preferredWidth: 1
    }

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 10
        Label {
            text: "Nouvel achat en gros"
            font.pixelSize: 16
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        FormField { key: "title"; label: "Titre" }
        FormField { key: "product"; label: "Produit" }
        FormField { key: "supplier"; label: "Grossiste" }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            FormField { key: "targetAmount"; label: "Montant cible"; amount: true }
            ZorvaneComboBox {
                objectName: "group-purchase-form-currency"
                label: "Devise"
                model: ["USD", "CDF"]
                currentIndex: root.screenState && root.screenState.currency === "CDF" ? 1 : 0
                onActivated: index => root.screenState.currency = index === 1 ? "CDF" : "USD"
                Layout.preferredWidth: 120
            }
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            FormField { key: "targetQuantity"; label: "Quantite cible"; amount: true }
            FormField { key: "unit"; label: "Unite" }
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            FormField {
                key: "minParticipants"
                label: "Participants min."
                inputMethodHints: Qt.ImhDigitsOnly
            }
            ZorvaneDateField {
                objectName: "group-purchase-form-deadline"
                label: "Date limite"
                isoDate: root.form.deadline || ""
                errorText: root.errors.deadline || ""
                lastDay: new Date(new Date().getTime() + 730 * 86400000)
                onPicked: (year, month, day) => root.screenState.pickDeadline(year, month, day)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            FormField { key: "wholesalePrice"; label: "Prix gros"; amount: true }
            FormField { key: "retailPrice"; label: "Prix detail"; amount: true }
        }
        ZorvaneTextArea {
            objectName: "group-purchase-form-details"
            label: "Details"
            minimumLines: 3
            maximumLines: 3
            text: root.form.details || ""
            onTextChanged: if (root.screenState) root.screenState.setField("details", text)
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "group-purchase-create"
            text: "Creer la campagne"
            iconName: "add"
            busy: root.screenState && root.screenState.busy
            enabled: root.screenState && !root.screenState.busy
            onClicked: root.screenState.createCampaign()
            Layout.fillWidth: true
        }
    }
}
