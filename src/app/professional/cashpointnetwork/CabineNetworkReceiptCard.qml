import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.CashPoints

// The answer of the last step: its state, its reference, the pickup code
// reserved for the recipient and the receipt actions of a paid transfer.
OperationSectionCard {
    id: root
    objectName: "cabine-network-receipt"
    property CabineNetworkScreenState screenState
    border.color: ZorvaneTheme.palette.primary

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 8
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneIcon { name: "receipt_long"; color: ZorvaneTheme.palette.primary }
            Label {
                objectName: "cabine-network-receipt-title"
                text: root.screenState ? root.screenState.receiptTitle : ""
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 16
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
        }
        TextEdit {
            objectName: "cabine-network-receipt-reference"
            text: root.screenState ? root.screenState.receiptReference : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ColumnLayout {
            visible: root.screenState && root.screenState.pickupCode.length > 0
            spacing: 6
            Layout.fillWidth: true
            Label {
                text: root.screenState ? root.screenState.pickupLine : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneSecretText {
                objectName: "cabine-network-pickup-code"
                caption: "Code de retrait"
                text: root.screenState ? root.screenState.pickupCode : ""
                font.family: ZorvaneTheme.text.body.font.family
                font.pixelSize: 22
                font.letterSpacing: 2
                color: ZorvaneTheme.palette.primary
                Layout.fillWidth: true
                onCopyRequested: root.screenState.copyPickupCode()
            }
            Label {
                objectName: "cabine-network-validity"
                visible: text.length > 0
                text: root.screenState ? root.screenState.validityLine : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "cabine-network-copy-code"
                variant: ZorvaneButton.Outlined
                text: "Copier le code"
                iconName: "content_copy"
                onClicked: root.screenState.copyPickupCode()
            }
        }
        ConfirmedReceiptActions {
            visible: root.screenState && root.screenState.receiptConfirmed
            receipt: root.screenState && root.screenState.receiptConfirmed ? root.screenState.confirmedReceipt : undefined
            current: root.screenState ? root.screenState.current : false
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "cabine-network-close-receipt"
            variant: ZorvaneButton.Text
            text: "Fermer le reçu"
            onClicked: root.screenState.closeReceipt()
        }
    }
}
