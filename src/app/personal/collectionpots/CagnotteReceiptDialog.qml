import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.Cagnottes

// The result of a pot operation with its confirmed receipt, shown only to
// the session and active account it was made for.
CagnotteFlowDialog {
    id: root
    objectName: "cagnotte-receipt-dialog"
    property CagnotteReceiptState outcome: null

    wanted: outcome !== null && outcome.open
    title: outcome ? outcome.title : ""
    onDismissed: if (outcome) outcome.close()

    contentItem: ScrollView {
        implicitHeight: Math.min(body.implicitHeight, 560)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: root.availableWidth
            spacing: 8
            Label {
                objectName: "cagnotte-receipt-amount"
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.outcome ? root.outcome.amountText : ""
                font.pixelSize: 26
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Repeater {
                model: root.outcome ? root.outcome.lines : []
                delegate: Label {
                    required property string modelData
                    text: modelData
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            ConfirmedReceiptActions {
                receipt: root.outcome ? root.outcome.receipt : undefined
                current: root.outcome !== null && root.outcome.current
                Layout.fillWidth: true
                Layout.topMargin: 8
            }
            ZorvaneButton {
                objectName: "cagnotte-receipt-close"
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: root.outcome.close()
                Layout.alignment: Qt.AlignRight
            }
        }
    }
}
