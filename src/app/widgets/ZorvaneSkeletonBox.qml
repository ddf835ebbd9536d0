import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// A loading placeholder box.
Rectangle {
    implicitWidth: 120
    implicitHeight: 16
    radius: 6
    color: ZorvaneTheme.palette.surfaceAlt
}
