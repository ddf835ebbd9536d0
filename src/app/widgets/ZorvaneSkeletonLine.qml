import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// A loading placeholder line of text.
Rectangle {
    implicitWidth: 120
    implicitHeight: 12
    radius: 6
    color: ZorvaneTheme.palette.surfaceAlt
}
