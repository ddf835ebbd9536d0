import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A small count beside its icon, in the secondary text colour.
Rectangle {
    id: root
    property string iconName: ""
    property string text: ""
    implicitWidth: row.implicitWidth + 16
    implicitHeight: 28
    radius: height / 2
    color: ZorvaneTheme.palette.appBackgroundSecondary
    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 4
        ZorvaneIcon { name: root.iconName; size: 14; color: ZorvaneTheme.palette.textSecondary }
        Label { text: root.text; textFormat: Text.PlainText; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
    }
}
