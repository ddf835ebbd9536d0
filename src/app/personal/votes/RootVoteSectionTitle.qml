import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The heading of a part of a vote's detail.
RowLayout {
    id: root
    property string icon: "info"
    property string title: ""
    property string subtitle: ""
    spacing: 10
    ZorvaneIcon { name: root.icon; size: 22; color: ZorvaneTheme.palette.accent; Layout.alignment: Qt.AlignTop }
    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true
        Label {
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 16
            font.weight: Font.Black
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            text: root.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            font.weight: Font.Bold
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
}
