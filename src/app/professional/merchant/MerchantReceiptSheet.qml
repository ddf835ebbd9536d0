import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.Merchant

// "Recu client": the seven lines of a paid request, their copy, and the
// confirmed receipt's actions while the row still belongs to the session.
ZorvaneDialogSheet {
    id: root
    objectName: "merchant-receipt-sheet"
    property MerchantCollectionScreenState screenState

    title: "Recu client"
    shown: root.screenState !== null && root.screenState.receiptOpen
    onDismissed: root.screenState.closeReceipt()

    Repeater {
        model: root.screenState ? root.screenState.receiptLines : []
        delegate: RowLayout {
            required property var modelData
            Layout.fillWidth: true
            Label {
                textFormat: Text.PlainText
                text: modelData.label
                color: ZorvaneTheme.palette.textSecondary
            }
            Label {
                text: modelData.value
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                color: ZorvaneTheme.palette.textPrimary
                font.bold: true
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
        }
    }
    ZorvaneButton {
        objectName: "merchant-receipt-copy"
        text: "Copier le recu"
        iconName: "content_copy"
        variant: ZorvaneButton.Tonal
        onClicked: root.screenState.copyReceipt()
        Layout.fillWidth: true
    }
    ConfirmedReceiptActions {
        receipt: root.screenState ? root.screenState.confirmedReceipt : undefined
        current: root.screenState !== null && root.screenState.receiptCurrent
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "merchant-receipt-close"
        text: "Fermer"
        variant: ZorvaneButton.Text
        onClicked: root.screenState.closeReceipt()
        Layout.fillWidth: true
    }
}
