import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts

// One family payment receipt of a receipt list, with its receipt actions
// while its reference is valid and the page still current.
Rectangle {
    id: root
    property var card: ({})
    property bool current: true

    radius: 16
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    implicitHeight: column.implicitHeight + 28

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 4
        ZorvaneRows {
            spacing: 4
            model: root.card.lines || []
            delegate: Label {
                required property string modelData
                required property int index
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.bold: index === 0
                font.pixelSize: index === 0 ? 16 : 13
                color: index === 0 ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
                width: parent ? parent.width : 0
            }
        }
        ConfirmedReceiptActions {
            visible: root.card.hasReceipt === true
            receipt: root.card.hasReceipt === true ? root.card.receipt : undefined
            current: root.current
            compact: true
            Layout.fillWidth: true
        }
    }
}
