import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.GiftCards

// The outcome of a gift operation, with the receipt actions of a confirmed
// purchase, payment or return.
ZorvaneDialogSheet {
    id: root
    objectName: "gift-receipt-dialog"
    property GiftReceiptState outcome: null
    readonly property bool live: outcome !== null && outcome.current

    shown: outcome !== null && outcome.open
    title: outcome ? outcome.title : ""
    onDismissed: if (outcome) outcome.close()

    Repeater {
        model: root.outcome ? root.outcome.lines : []
        delegate: Label {
            required property string modelData
            required property int index
            text: modelData
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: index === 0 && root.live ? 18 : 14
            font.bold: index === 0 && root.live
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
    }
    ConfirmedReceiptActions {
        visible: root.live && root.outcome.hasReceipt
        receipt: root.outcome && root.outcome.hasReceipt ? root.outcome.receipt : undefined
        current: root.live
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "gift-receipt-close"
        text: "Fermer"
        variant: ZorvaneButton.Filled
        onClicked: root.outcome.close()
        Layout.alignment: Qt.AlignRight
    }
}
