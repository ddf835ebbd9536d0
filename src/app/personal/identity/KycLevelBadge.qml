import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// A caption, three bars filled up to the level and the status label.
ColumnLayout {
    id: root
    property string caption: ""
    property string label: ""
    property int level: 0
    property color tone: ZorvaneTheme.palette.primary
    spacing: 6

    Label {
        textFormat: Text.PlainText
        text: root.caption
        color: ZorvaneTheme.palette.textSecondary
        font.pixelSize: 12
        Layout.alignment: Qt.AlignHCenter
    }
    Row {
        spacing: 4
        Layout.alignment: Qt.AlignHCenter
        Repeater {
            model: 3
            Rectangle {
                required property int index
                width: 22
                height: 6
                radius: 3
                color: index < root.level ? root.tone
                    : Qt.rgba(ZorvaneTheme.palette.border.r, ZorvaneTheme.palette.border.g,
                              ZorvaneTheme.palette.border.b, 0.4)
            }
        }
    }
    Label {
        text: root.label
        textFormat: Text.PlainText
        color: root.tone
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
