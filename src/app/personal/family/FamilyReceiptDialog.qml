import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.Family

// The result of a household change, with the receipt actions of a
// confirmed payment.
FamilyDialog {
    id: root
    objectName: "family-receipt-dialog"
    property FamilyReceiptState outcome: null
    readonly property bool live: outcome !== null && outcome.current

    wanted: outcome !== null && outcome.open
    title: outcome ? outcome.title : ""
    onDismissed: if (outcome) outcome.close()

    contentItem: ScrollView {
        implicitHeight: Math.min(body.implicitHeight, 460)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 8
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
        }
    }

    footer: ZorvaneDialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            objectName: "family-receipt-close"
            text: "Fermer"
            variant: ZorvaneButton.Filled
            onClicked: root.outcome.close()
        }
    }
}
