import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A tile of the circles grid: an icon above its label; tapped as a whole.
ZorvaneItemDelegate {
    id: root
    property string iconName: ""
    property string label: ""
    padding: 12
    Accessible.name: label
    background: Rectangle {
        radius: 14
        color: root.hovered ? ZorvaneTheme.palette.surfaceAlt : "transparent"
        border.color: ZorvaneTheme.palette.border
    }
    contentItem: ColumnLayout {
        spacing: 8
        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 12
            color: ZorvaneTheme.palette.primaryContainer
            Layout.alignment: Qt.AlignHCenter
            ZorvaneIcon { anchors.centerIn: parent; name: root.iconName; color: ZorvaneTheme.palette.accent; size: 22 }
        }
        Label {
            text: root.label
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
