import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A secondary action: its icon and text inside a thin outline.
Button {
    id: root
    property string iconName: ""
    // At least as tall as the frame asks of compact buttons (root pages).
    implicitHeight: Math.max(40, ButtonFrame.frameMinimumHeight)
    leftPadding: 14
    rightPadding: 14
    Accessible.name: text

    background: Rectangle {
        radius: 12
        color: root.down ? ZorvaneTheme.palette.surfaceAlt : "transparent"
        border.width: 1
        border.color: ZorvaneTheme.palette.borderStrong
        opacity: root.enabled ? 1 : 0.45
    }
    contentItem: RowLayout {
        spacing: 6
        opacity: root.enabled ? 1 : 0.45
        ZorvaneIcon {
            visible: root.iconName.length > 0
            name: root.iconName
            size: 16
            color: ZorvaneTheme.palette.accent
        }
        Label {
            text: root.text
            color: ZorvaneTheme.palette.textPrimary
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }
}
