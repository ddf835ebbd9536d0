import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.BankDesk

// The cancellation of a deposit ticket: its reason, the statement that no
// cash moved, then the PIN and the request. `finished(true)` once the
// service confirmed it; `failed(message)` when it was refused.
//     BankDepositCancelDialog { id: cancel; current: screen.flowCurrent }
//     cancel.confirmBankDepositCancellation(actorId, ticketRecord)
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "bank-deposit-cancel-dialog"
    property alias current: cancel.current
    readonly property BankDepositCancelState cancelState: cancel
    signal finished(bool cancelled)
    signal failed(string message)

    // False, without a dialog, when the ticket cannot be cancelled.
    function confirmBankDepositCancellation(actorId, ticketRecord) {
        cancel.actorId = actorId
        if (ticketRecord)
            cancel.ticketData = ticketRecord
        reasonField.text = ""
        if (!cancel.begin())
            return false
        open()
        return true
    }

    BankDepositCancelState {
        id: cancel
        onFinished: (cancelled) => { root.close(); root.finished(cancelled) }
        onFailed: (message) => root.failed(message)
    }

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: Math.min(parent ? parent.width - 32 : 460, 460)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    title: cancel.sessionChanged ? "Session modifiée" : "Annuler ce dépôt"
    onClosed: cancel.abandon()
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
    }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            visible: !cancel.sessionChanged
            text: "Si la banque a reçu les fonds, vérifiez leur restitution avant d’annuler le ticket."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneTextArea {
            id: reasonField
            objectName: "bank-deposit-cancel-reason"
            visible: !cancel.sessionChanged
            label: "Motif de l’annulation"
            helperText: "Au moins 8 caractères"
            maximumLines: 3
            maximumLength: 500
            Layout.fillWidth: true
            onTextEdited: cancel.reason = text
        }
        ZorvaneCheckBox {
            id: noCashBox
            objectName: "bank-deposit-cancel-no-cash"
            visible: !cancel.sessionChanged
            text: "Je confirme qu’aucune somme n’est retenue en espèces ou par virement et qu’aucune espèce n’a été remise au bénéficiaire."
            checked: cancel.noCashConfirmed
            enabled: !cancel.busy
            Layout.fillWidth: true
            onToggled: cancel.noCashConfirmed = checked
        }
    }

    Connections {
        target: cancel
        function onChanged() {
            if (noCashBox.checked !== cancel.noCashConfirmed)
                noCashBox.checked = cancel.noCashConfirmed
        }
    }

    // From the right, wrapping within the card on a narrow window.
    footer: ZorvaneDialogButtons {
        sidePadding: 16
        ZorvaneButton {
            objectName: "bank-deposit-cancel-continue"
            visible: !cancel.sessionChanged
            variant: ZorvaneButton.Filled
            danger: true
            busy: cancel.busy
            text: "Continuer"
            enabled: cancel.canContinue
            onClicked: cancel.proceed()
        }
        ZorvaneButton {
            variant: ZorvaneButton.Text
            text: cancel.sessionChanged ? "Fermer" : "Retour"
            enabled: !cancel.busy
            onClicked: root.close()
        }
    }
}
