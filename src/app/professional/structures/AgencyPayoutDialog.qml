import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Structures

// "Retrait international": the payout of an international transfer by its
// reference, the pick-up code and the operator's optional PIN; once paid,
// the amount to hand over and the beneficiary the service named.
AgencyAdminDialog {
    id: root
    objectName: "agency-payout-dialog"
    // `handOver` says what the paid transfer hands over, and to whom.
    signal saved(string handOver)
    // The payout of `operationKey` was made (before `saved`): a page that
    // says so in its own words withdraws the generic confirmation.
    signal paid(string operationKey)
    property AgencyPayoutDialogState dialogState: null
    title: "Retrait international"
    confirmText: "Confirmer"
    busy: dialogState ? dialogState.busy : false
    errorText: dialogState ? dialogState.error : ""
    onAboutToShow: { pinField.text = ""; dialogState = stateComponent.createObject(root) }
    onClosed: { pinField.text = ""; if (dialogState) dialogState.destroy(); dialogState = null }
    onConfirmed: dialogState.submit(pinField.text)

    Component {
        id: stateComponent
        AgencyPayoutDialogState {
            onDone: { const handOver = handOverText; root.close(); root.saved(handOver) }
            onFailed: (operationKey) => OperationFeedbackScope.withdrawErrors(operationKey)
            onPaid: (operationKey) => root.paid(operationKey)
        }
    }

    Label {
        objectName: "payout-help"
        text: "Le bénéficiaire présente la référence du transfert (8 caractères) et le code de retrait que l’expéditeur a reçus dans la notification de son envoi."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: ZorvaneTheme.text.caption.font
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "payout-transfer"
        label: "ID transfert"
        placeholderText: "Référence ou identifiant du transfert"
        text: root.dialogState ? root.dialogState.transferId : ""
        Layout.fillWidth: true
        onTextEdited: root.dialogState.transferId = text
    }
    ZorvaneBearerCodeField {
        objectName: "payout-code"
        label: "Code de retrait"
        text: root.dialogState ? root.dialogState.pickupCode : ""
        Layout.fillWidth: true
        onTextEdited: root.dialogState.pickupCode = text
    }
    ZorvanePinField {
        id: pinField
        objectName: "payout-pin"
        label: "PIN Zorvane à 4 chiffres, si requis"
        maximumLength: 4
        Layout.fillWidth: true
    }
}
