import QtQuick
import Zorvane.Theme

// A pill-shaped bar that grows to its value, and moves to a new one, in
// 650 ms.
Rectangle {
    id: root
    property real value: 0
    property color fill: ZorvaneTheme.palette.primary
    property real shown: 0
    implicitHeight: 8
    radius: height / 2
    color: ZorvaneTheme.palette.surfaceAlt
    Component.onCompleted: shown = Math.max(0, Math.min(1, value))
    onValueChanged: shown = Math.max(0, Math.min(1, value))
    Behavior on shown { NumberAnimation { duration: 650; easing.type: Easing.OutCubic } }
    Rectangle {
        width: parent.width * root.shown
        height: parent.height
        radius: parent.radius
        color: root.fill
    }
}
