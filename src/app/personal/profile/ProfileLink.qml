import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A tappable row: icon, title, subtitle and a chevron; a divider unless last.
ZorvaneItemDelegate {
    id: root
    property string iconName: ""
    property string title: ""
    property string subtitle: ""
    Accessible.name: title
    Accessible.description: subtitle
    property bool last: false
    Layout.fillWidth: true
    padding: 16
    contentItem: RowLayout {
        spacing: 14
        ZorvaneIcon { name: root.iconName; color: ZorvaneTheme.palette.accent; size: 22 }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label { text: root.title; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.textPrimary; elide: Text.ElideRight; Layout.fillWidth: true }
            Label { text: root.subtitle; textFormat: Text.PlainText; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true }
        }
        ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary; size: 20 }
    }
    Rectangle {
        visible: !root.last
        height: 1
        color: ZorvaneTheme.palette.border
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
    }
}
