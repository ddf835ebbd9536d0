import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A command of the votes console, in its colour on a light wash of it.
AbstractButton {
    id: root
    property string iconName: ""
    property string role: "accent"
    readonly property color tone: ZorvaneTheme.palette[role] !== undefined ? ZorvaneTheme.palette[role] : ZorvaneTheme.palette.accent
    implicitHeight: Math.max(48, row.implicitHeight + 16)
    implicitWidth: row.implicitWidth + 28
    opacity: enabled ? 1 : 0.45
    hoverEnabled: true
    Accessible.name: text
    background: Rectangle {
        radius: 12
        color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, root.hovered && root.enabled ? 0.14 : 0.08)
        border.width: 1
        border.color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.5)
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 6
            ZorvaneIcon { name: root.iconName; size: 18; color: root.tone }
            Label {
                text: root.text
                textFormat: Text.PlainText
                font.weight: Font.Bold
                color: root.tone
            }
        }
    }
}
