import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A full-width button of the scanner views: filled violet, outlined, or a
// plain text button; `onDark` for the black sheet.
Button {
    id: button
    property string iconName: ""
    property bool filled: false
    property bool outlined: !filled
    property bool onDark: false
    readonly property color foreground: filled ? "white"
                                               : onDark ? "white"
                                                        : enabled ? ZorvaneTheme.palette.primary
                                                                  : ZorvaneTheme.palette.textSecondary
    implicitHeight: 48
    opacity: enabled ? 1 : 0.55
    contentItem: Item {
        implicitHeight: 24
        implicitWidth: row.implicitWidth
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            ZorvaneIcon {
                name: button.iconName
                visible: button.iconName !== ""
                size: 18
                color: button.foreground
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: button.text
                color: button.foreground
                font.pixelSize: 14
                font.weight: Font.Bold
                elide: Text.ElideRight
                width: Math.min(implicitWidth, Math.max(0, button.availableWidth - 30))
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        radius: 14
        color: button.filled ? "#6D28D9" : "transparent"
        border.width: button.outlined && !button.filled ? 1.5 : 0
        border.color: button.onDark ? "white" : ZorvaneTheme.palette.primary
    }
}
