import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.History
import Zorvane.Support

// The detail of one entry as a sheet from the bottom, with the transfer
// receipt dialog and the dispute
// dialog. Each is open while the state says so; a change of scope closes
// them all.
Item {
    id: root
    required property TransactionsScreenState screenState
    anchors.fill: parent

    component InfoLine: RowLayout {
        id: infoLine
        required property var modelData
        spacing: 12
        width: parent ? parent.width : 300
        Label {
            textFormat: Text.PlainText
            text: infoLine.modelData.label
            color: ZorvaneTheme.palette.textSecondary
            Layout.preferredWidth: 130
            Layout.alignment: Qt.AlignTop
        }
        Label {
            text: infoLine.modelData.value
            color: ZorvaneTheme.palette.textPrimary
            font.weight: Font.DemiBold
            // Between words; only a reference longer than the line is split.
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignRight
            textFormat: Text.PlainText
            Layout.fillWidth: true
        }
    }

    Drawer {
        id: sheet
        objectName: "transaction-detail-sheet"
        // Named by what it shows; the keyboard goes into it and, once it
        // is closed, back to the row that opened it.
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess {
            popup: sheet
            name: "Détail de l'opération"
            description: root.screenState.detailAmountText
        }
        edge: Qt.BottomEdge
        modal: true
        focus: true
        width: root.width
        height: Math.min(content.implicitHeight + 32, root.height * 0.9)
        readonly property bool wanted: root.screenState.detailOpen
        onWantedChanged: wanted ? open() : close()
        onClosed: root.screenState.closeDetail()
        background: Rectangle {
            color: ZorvaneTheme.palette.surface
            radius: 20
            Rectangle { width: parent.width; height: parent.radius; anchors.bottom: parent.bottom; color: parent.color }
        }

        Flickable {
            anchors.fill: parent
            contentHeight: content.implicitHeight + 24
            clip: true
            ColumnLayout {
                id: content
                x: 20
                y: 10
                width: parent.width - 40
                spacing: 10
                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 4
                    radius: 2
                    color: ZorvaneTheme.palette.borderStrong
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    objectName: "transaction-detail-amount"
                    text: root.screenState.detailAmountText
                    textFormat: Text.PlainText
                    font.pixelSize: 28
                    font.weight: Font.Black
                    color: root.screenState.detailCredit ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                Column {
                    spacing: 8
                    Layout.fillWidth: true
                    Repeater { model: root.screenState.detailLines; delegate: InfoLine {} }
                }
                Label {
                    visible: root.screenState.receiptLoading
                    text: "Chargement du reçu…"
                    color: ZorvaneTheme.palette.textSecondary
                }
                Column {
                    objectName: "transaction-detail-receipt-lines"
                    spacing: 8
                    Layout.fillWidth: true
                    Repeater { model: root.screenState.receiptLines; delegate: InfoLine {} }
                }
                Column {
                    // The entry's and the operation's identifiers, shown as
                    // they are for the assistance.
                    readonly property bool technicalValue: true
                    spacing: 8
                    Layout.fillWidth: true
                    Repeater { model: root.screenState.idLines; delegate: InfoLine {} }
                }
                ConfirmedReceiptActions {
                    visible: root.screenState.showReceiptActions
                    receipt: root.screenState.showReceiptActions ? root.screenState.confirmedReceipt : undefined
                    current: root.screenState.detailOpen
                    Layout.fillWidth: true
                }
                RowLayout {
                    visible: root.screenState.detailIsTransfer || root.screenState.detailHasReceipt
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "transaction-detail-receipt"
                        variant: ZorvaneButton.Outlined
                        visible: root.screenState.detailHasReceipt
                        enabled: !root.screenState.receiptLoading
                        text: "Reçu"
                        Layout.fillWidth: true
                        onClicked: root.screenState.showReceipt()
                    }
                    ZorvaneButton {
                        objectName: "transaction-detail-dispute"
                        variant: ZorvaneButton.Outlined
                        visible: root.screenState.detailIsTransfer
                        text: "Litige"
                        Layout.fillWidth: true
                        onClicked: root.screenState.openDispute()
                    }
                }
                ZorvaneButton {
                    objectName: "transaction-detail-cancel"
                    variant: ZorvaneButton.Outlined
                    danger: true
                    visible: root.screenState.canQuickCancel
                    text: "Annuler rapidement"
                    Layout.fillWidth: true
                    onClicked: root.screenState.requestCancel()
                }
                ZorvaneButton {
                    objectName: "transaction-detail-support"
                    variant: ZorvaneButton.Outlined
                    visible: root.screenState.canAskSupport
                    iconName: "support_agent"
                    text: "Demander de l’assistance"
                    Layout.fillWidth: true
                    onClicked: supportDialog.openFor(root.screenState.supportEntry, root.screenState.supportAccountId)
                }
                ZorvaneButton {
                    variant: ZorvaneButton.Outlined
                    text: "Fermer"
                    Layout.fillWidth: true
                    onClicked: root.screenState.closeDetail()
                }
            }
        }
    }

    TransactionSupportDialog {
        id: supportDialog
        currentAccountId: root.screenState.supportAccountId
        callerValid: root.screenState.supportScopeValid
        onTicketCreated: (ticketId) => root.screenState.openSupportTicket(ticketId)
    }

    HistoryDialog {
        id: receiptDialog
        objectName: "transaction-receipt-dialog"
        height: Math.min(receiptColumn.implicitHeight + 150, root.height - 48)
        title: root.screenState.receiptDialogTitle
        wanted: root.screenState.receiptDialogOpen
        onDismissed: root.screenState.closeReceiptDialog()
        contentItem: Flickable {
            contentHeight: receiptColumn.implicitHeight
            clip: true
            ColumnLayout {
                id: receiptColumn
                width: parent.width
                spacing: 8
                Repeater { model: root.screenState.receiptDialogLines; delegate: InfoLine {} }
                ConfirmedReceiptActions {
                    visible: root.screenState.showReceiptActions
                    receipt: root.screenState.showReceiptActions ? root.screenState.confirmedReceipt : undefined
                    current: root.screenState.receiptDialogOpen
                    Layout.fillWidth: true
                }
            }
        }
        footer: ZorvaneDialogButtonBox {
            background: Item {}
            ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Fermer"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
        }
    }

    HistoryDialog {
        id: disputeDialog
        objectName: "transaction-dispute-dialog"
        title: "Ouvrir un litige"
        wanted: root.screenState.disputeOpen
        onDismissed: root.screenState.closeDispute()
        contentItem: ColumnLayout {
            spacing: 10
            Label { text: "Expliquez le probleme"; color: ZorvaneTheme.palette.textSecondary }
            TextArea {
                objectName: "transaction-dispute-reason"
                text: root.screenState.disputeReason
                placeholderText: "Ex: mauvais destinataire, montant incorrect..."
                wrapMode: TextEdit.Wrap
                color: ZorvaneTheme.palette.textPrimary
                placeholderTextColor: ZorvaneTheme.palette.textSecondary
                background: Rectangle { radius: 10; color: ZorvaneTheme.palette.appBackground; border.color: ZorvaneTheme.palette.border }
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(84, Math.min(contentHeight + 24, 130))
                onTextChanged: if (text !== root.screenState.disputeReason) root.screenState.disputeReason = text
            }
            ZorvaneButton {
                objectName: "transaction-dispute-proof"
                variant: ZorvaneButton.Outlined
                text: root.screenState.proofButtonText
                Layout.fillWidth: true
                onClicked: root.screenState.chooseProof()
            }
            Label {
                visible: root.screenState.proofError.length > 0
                textFormat: Text.PlainText
                text: root.screenState.proofError
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        footer: ZorvaneDialogButtonBox {
            background: Item {}
            ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Annuler"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            ZorvaneButton {
                objectName: "transaction-dispute-send"
                variant: ZorvaneButton.Filled
                text: "Envoyer"
                onClicked: root.screenState.sendDispute()
            }
        }
    }
}
