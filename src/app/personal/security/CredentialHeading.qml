import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The top of a credential page: its symbol scaling in, a title and a line.
ColumnLayout {
    id: root
    property string icon: ""
    property string title: ""
    property string text: ""

    spacing: 8
    Layout.fillWidth: true

    ZorvaneIcon {
        id: glyph
        name: root.icon
        size: 56
        color: ZorvaneTheme.palette.primary
        scale: 0
        Layout.alignment: Qt.AlignHCenter
        NumberAnimation on scale { from: 0; to: 1; duration: 450; easing.type: Easing.OutBack }
    }
    ZorvaneLabel {
        text: root.title
        textFormat: Text.PlainText
        textStyle: "h2"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    ZorvaneLabel {
        text: root.text
        textFormat: Text.PlainText
        textStyle: "bodySmall"
        colorRole: "textSecondary"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
