import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A small pill with an icon and a text.
Rectangle {
    id: root
    property string icon: "info"
    property string text: ""
    radius: height / 2
    color: ZorvaneTheme.palette.surfaceAlt
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 10
    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 6
        ZorvaneIcon { name: root.icon; size: 14; color: ZorvaneTheme.palette.icon }
        Label { textFormat: Text.PlainText; text: root.text; font.pixelSize: 12; color: ZorvaneTheme.palette.textPrimary }
    }
}
