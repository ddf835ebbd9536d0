import QtQuick
import Zorvane.Theme

// A 16 by 16 colour dot with a thin outline.
Rectangle {
    property color fill: "transparent"
    implicitWidth: 16
    implicitHeight: 16
    radius: 8
    color: fill
    border.width: 1
    border.color: ZorvaneTheme.palette.borderStrong
}
