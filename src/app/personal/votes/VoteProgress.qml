import QtQuick
import Zorvane.Theme

// A bar 8 points high with rounded ends, filled to `value` (0 to 1).
Rectangle {
    id: root
    property real value: 0
    property color fill: ZorvaneTheme.palette.primary
    implicitHeight: 8
    radius: height / 2
    color: ZorvaneTheme.palette.surfaceAlt
    Rectangle {
        width: parent.width * Math.max(0, Math.min(1, root.value))
        height: parent.height
        radius: parent.radius
        color: root.fill
    }
}
