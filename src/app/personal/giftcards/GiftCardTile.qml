import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A gift card: its merchant, product, beneficiary, amounts and status,
// then the donor's message; a tap runs `tapped` when `tappable`.
ZorvanePressableCard {
    id: root
    property var card: ({})
    tappable: false
    title: root.card.title || ""

    implicitHeight: column.implicitHeight + 28

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 4
        Label {
            text: root.card.title || ""
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 16
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneRows {
            spacing: 4
            model: root.card.lines || []
            delegate: Label {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                width: parent ? parent.width : 0
            }
        }
        Label {
            visible: (root.card.message || "").length > 0
            text: root.card.message || ""
            textFormat: Text.PlainText
            font.italic: true
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
            Layout.topMargin: 4
        }
    }
}
