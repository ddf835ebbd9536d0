import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A figure of a vote: an icon and a short label.
Rectangle {
    id: root
    property string icon: "info"
    property string text: ""
    radius: 8
    color: Qt.rgba(ZorvaneTheme.palette.surfaceAlt.r, ZorvaneTheme.palette.surfaceAlt.g, ZorvaneTheme.palette.surfaceAlt.b, 0.76)
    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 10
    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 5
        ZorvaneIcon { name: root.icon; size: 15; color: ZorvaneTheme.palette.accent }
        Label {
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.ExtraBold
            color: ZorvaneTheme.palette.textSecondary
        }
    }
}
