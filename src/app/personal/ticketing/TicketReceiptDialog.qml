import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.Ticketing

// The result of an operation of the event sheet with its confirmed
// receipt, shown only to the session and active account it was made for.
TicketFlowDialog {
    id: root
    objectName: "ticket-receipt-dialog"
    property TicketReceiptState outcome: null

    preferredWidth: 440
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
            Repeater {
                model: root.outcome ? root.outcome.lines : []
                delegate: Label {
                    required property string modelData
                    required property int index
                    text: modelData
                    textFormat: Text.PlainText
                    font.bold: index === 0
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
            Label {
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.outcome ? root.outcome.footer : ""
                font.pixelSize: 13
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "ticket-receipt-close"
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: root.outcome.close()
                Layout.alignment: Qt.AlignRight
            }
        }
    }
}
