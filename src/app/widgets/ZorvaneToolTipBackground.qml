import QtQuick
import Zorvane.Theme

// The card of every tool tip: the theme's raised surface and its border.
Rectangle {
    implicitHeight: 28
    radius: 8
    color: ZorvaneTheme.palette.surfaceAlt
    border.color: ZorvaneTheme.palette.borderStrong
}
