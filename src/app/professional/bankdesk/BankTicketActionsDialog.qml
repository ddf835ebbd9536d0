import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.BankDesk

// One bank cash ticket and what the staff member may do with it. It changes
// nothing: `chosen` gives the action (BankTicketActionsState.Process or
// CancelDeposit), `dismissed` a close without one.
//     BankTicketActionsDialog { id: actions; current: screen.flowCurrent; onChosen: a => ... }
//     actions.showBankTicketActionsDialog(actorId, canProcess, ticketRecord)
// A C++ caller sets the ticket on `actionsState` and opens it.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "bank-ticket-actions-dialog"
    property alias current: actions.current
    readonly property BankTicketActionsState actionsState: actions
    property bool answered: false
    signal chosen(int action)
    signal dismissed()

    function showBankTicketActionsDialog(actorId, canProcess, ticketRecord) {
        actions.actorId = actorId
        actions.canProcess = canProcess
        if (ticketRecord)
            actions.ticketData = ticketRecord
        answered = false
        open()
    }

    BankTicketActionsState {
        id: actions
        onChosen: (action) => {
            root.answered = true
            root.close()
            root.chosen(action)
        }
    }

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: Math.min(parent ? parent.width - 32 : 460, 460)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    title: actions.title
    onOpened: answered = false
    onClosed: if (!answered) { answered = true; dismissed() }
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

    contentItem: ZorvaneDialogScroll {
        // Its scroll bar in a margin of its own, beside the fields.
        implicitHeight: actions.sessionChanged ? 0 : details.implicitHeight
        ColumnLayout {
            id: details
            width: parent.width
            spacing: 10
            visible: !actions.sessionChanged
            BankTicketCode {
                visible: actions.code.length > 0
                code: actions.code
                Layout.fillWidth: true
            }
            Repeater {
                model: actions.rows
                delegate: ColumnLayout {
                    required property var modelData
                    spacing: 1
                    Layout.fillWidth: true
                    Label {
                        text: modelData.label
                        textFormat: Text.PlainText
                        font: ZorvaneTheme.text.caption.font
                        color: ZorvaneTheme.palette.textSecondary
                    }
                    Label {
                        text: modelData.value
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
            Label {
                objectName: "bank-ticket-actions-note"
                visible: actions.note.length > 0
                text: actions.note
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    // From the right, wrapping within the card on a narrow window.
    footer: ZorvaneDialogButtons {
        sidePadding: 16
        ZorvaneButton {
            objectName: "bank-ticket-process"
            visible: actions.canProcess && !actions.sessionChanged
            variant: ZorvaneButton.Filled
            text: actions.processLabel
            onClicked: actions.process()
        }
        ZorvaneButton {
            objectName: "bank-ticket-cancel-deposit"
            visible: actions.canCancelDeposit && !actions.sessionChanged
            variant: ZorvaneButton.Outlined
            danger: true
            text: "Annuler le dépôt"
            onClicked: actions.cancelDeposit()
        }
        CashReceiptPrintButton {
            visible: actions.hasReceipt && !actions.sessionChanged
            receipt: actions.hasReceipt ? actions.receipt : undefined
            current: !actions.sessionChanged
        }
        ZorvaneButton { variant: ZorvaneButton.Text; text: "Fermer"; onClicked: root.close() }
    }
}
