import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Structures

// "Retrait international": the payout of an international transfer by its
// reference and the pick-up code the beneficiary presents. "Vérifier le
// transfert" asks the service; once the code matches, the amount to hand
// over and the beneficiary are shown for the agent to check the person and
// count the cash; "Confirmer le retrait" then opens the review, then the
// PIN. Once paid, the dialog closes and the page under it tells what was
// handed over, and to whom, once, with the receipt.
AgencyAdminDialog {
    id: root
    objectName: "agency-payout-dialog"
    // `handOver` says what the paid transfer hands over, and to whom.
    signal saved(string handOver)
    property AgencyPayoutDialogState dialogState: null
    readonly property bool found: dialogState ? dialogState.found : false
    title: "Retrait international"
    confirmText: found ? "Confirmer le retrait" : "Vérifier le transfert"
    busyText: found ? "Enregistrement…" : "Vérification…"
    busy: dialogState ? dialogState.busy : false
    // The dialog's own words, else the payout's refusal after its PIN
    // (a refusal of the code typed is said at its field).
    errorText: !dialogState ? "" : dialogState.error.length > 0 ? dialogState.error : dialogState.outcome.actionText
    onAboutToShow: dialogState = stateComponent.createObject(root)
    onOpened: transferField.forceActiveFocus()
    onClosed: { if (dialogState) dialogState.destroy(); dialogState = null }
    onConfirmed: if (dialogState) { if (found) dialogState.submit(); else dialogState.lookUp() }

    Component {
        id: stateComponent
        AgencyPayoutDialogState {
            onDone: { const handOver = handOverText; root.close(); root.saved(handOver) }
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
        id: transferField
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
        errorText: root.dialogState ? root.dialogState.outcome.codeText : ""
        Layout.fillWidth: true
        onTextEdited: root.dialogState.pickupCode = text
        Keys.onReturnPressed: root.confirmed()
        Keys.onEnterPressed: root.confirmed()
    }

    // The transfer the reference and the code opened: what to hand over,
    // and to whom. Nothing here before the code matched.
    ColumnLayout {
        objectName: "payout-found"
        visible: root.found
        spacing: 8
        Layout.fillWidth: true
        ReferenceRow {
            objectName: "payout-amount"
            label: "Montant à remettre"
            value: root.dialogState ? root.dialogState.handOverAmount : ""
            Layout.fillWidth: true
        }
        ReferenceRow {
            objectName: "payout-beneficiary"
            label: "Bénéficiaire"
            value: root.dialogState ? root.dialogState.beneficiary : ""
            Layout.fillWidth: true
        }
        ReferenceRow {
            visible: value.length > 0
            label: "Destination"
            value: root.dialogState ? root.dialogState.destination : ""
            Layout.fillWidth: true
        }
        Label {
            text: "Vérifiez la pièce d’identité du bénéficiaire et comptez les espèces, puis confirmez le retrait."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: ZorvaneTheme.text.caption.font
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
}
