import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One line of text after a small check-circle icon.
RowLayout {
    id: root
    property string text: ""
    property color iconColor: ZorvaneTheme.palette.success
    spacing: 8
    ZorvaneIcon { name: "check_circle"; size: 16; color: root.iconColor; Layout.alignment: Qt.AlignTop }
    Label {
        text: root.text
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.bodySmall.font
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
}
