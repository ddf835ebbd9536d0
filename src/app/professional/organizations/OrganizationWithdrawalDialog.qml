import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations
import Zorvane.MoneyStep

// "Retrait organisation": the beneficiary shows his own QR, then the
// amount, currency, reference and description. "Valider" waits for a
// personal QR; the page's state reviews, asks the PIN and sends once. A
// refusal is told here and keeps what was typed; the dialog closes when
// the withdrawal is done.
OrganizationDialog {
    id: root
    objectName: "organization-withdrawal-dialog"
    required property OrganizationDetailScreenState screenState
    property var person: null
    property string currency: "USD"
    property string scanError: ""
    property bool validated: false
    readonly property MoneyStepOutcome outcome: screenState.withdrawalOutcome
    title: "Retrait organisation"
    // The scanner sheet over it has the wheel.
    modal: !personScan.scanning

    onAboutToShow: {
        person = null
        currency = "USD"
        scanError = ""
        validated = false
        amountField.text = ""
        referenceField.text = ""
        descriptionField.text = ""
    }
    // Any way out but "Valider" ends the withdrawal.
    onClosed: if (!validated) screenState.cancelWithdrawal()
    Connections {
        target: root.screenState
        function onWithdrawalDone() {
            root.validated = true
            root.close()
        }
    }

    function acceptScan(payload) {
        const refusal = root.screenState.staffScanRefusal(payload ? payload.raw : "")
        if (refusal === "") {
            root.person = payload
            root.scanError = ""
        } else {
            root.scanError = refusal
        }
    }

    OrganizationScanTile {
        id: personScan
        objectName: "organization-withdrawal-person"
        payload: root.person
        title: "Scanner le QR du beneficiaire"
        hint: "Le retrait organisation exige le QR de la personne."
        label: "Beneficiaire"
        prompt: "Le beneficiaire affiche son QR ZORVANE"
        scannerTitle: "Scanner le beneficiaire"
        tint: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
        onScanned: payload => root.acceptScan(payload)
    }
    Label {
        visible: text !== ""
        textFormat: Text.PlainText
        text: root.scanError !== "" ? root.scanError : root.outcome.recipientText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        id: amountField
        objectName: "organization-withdrawal-amount"
        label: "Montant"
        amount: true
        errorText: root.outcome.amountText
        Layout.fillWidth: true
        onTextEdited: root.outcome.dismiss()
    }
    ZorvaneComboBox {
        label: "Devise"
        model: ["USD", "CDF"]
        currentIndex: root.currency === "CDF" ? 1 : 0
        Layout.fillWidth: true
        onActivated: index => root.currency = index === 1 ? "CDF" : "USD"
    }
    ZorvaneTextField { id: referenceField; label: "Reference"; Layout.fillWidth: true }
    ZorvaneTextArea { id: descriptionField; label: "Description"; minimumLines: 2; maximumLines: 3; Layout.fillWidth: true }
    OperationStatusBanner {
        objectName: "organization-withdrawal-outcome"
        visible: root.outcome.actionText !== ""
        title: root.outcome.title
        message: root.outcome.actionText
        tone: root.outcome.tone
        retryable: false
        Layout.fillWidth: true
    }

    buttons: [
        ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.close() },
        ZorvaneButton {
            objectName: "organization-withdrawal-validate"
            text: "Valider"
            danger: true
            enabled: root.person !== null && !root.outcome.busy
            onClicked: root.screenState.withdraw(root.person, amountField.text, root.currency, referenceField.text,
                                                 descriptionField.text)
        }
    ]
}
