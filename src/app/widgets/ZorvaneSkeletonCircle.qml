import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// A round loading placeholder.
Rectangle {
    property real size: 40
    width: size
    height: size
    radius: size / 2
    color: ZorvaneTheme.palette.surfaceAlt
}
