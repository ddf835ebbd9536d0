import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A 34 by 34 round action: its icon in its colour on a light tint.
AbstractButton {
    id: root
    property string iconName: ""
    property color tint: ZorvaneTheme.palette.primary
    property string tooltip: ""
    implicitWidth: 34
    implicitHeight: 34
    hoverEnabled: true
    Accessible.name: tooltip
    ZorvaneToolTip {
        visible: parent.hovered && tooltip.length > 0
        text: tooltip
    }
    background: Rectangle {
        radius: 10
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.hovered ? 0.16 : 0.08)
    }
    contentItem: ZorvaneIcon { name: root.iconName; size: 18; color: root.tint }
}
