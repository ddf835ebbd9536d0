import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One row that leads elsewhere: title, supporting line and a chevron.
ItemDelegate {
    id: root
    property string title: ""
    property string subtitle: ""
    property bool destructive: false

    Layout.fillWidth: true
    Accessible.name: root.title
    background: Rectangle {
        radius: 8
        color: root.down || root.hovered ? ZorvaneTheme.palette.surfaceAlt : "transparent"
    }
    contentItem: RowLayout {
        spacing: 8
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: root.title
                color: root.destructive ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.textPrimary
                font.bold: true
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: root.subtitle
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        ZorvaneIcon { name: root.destructive ? "logout" : "chevron_right" }
    }
}
