import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A text field drawn with the palette, readable in light and dark.
TextField {
    color: ZorvaneTheme.palette.textPrimary
    placeholderTextColor: ZorvaneTheme.palette.textSecondary
    selectionColor: ZorvaneTheme.palette.primary
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    background: Rectangle {
        radius: 12
        color: ZorvaneTheme.palette.surfaceAlt
        border.width: parent.activeFocus ? 2 : 1
        border.color: parent.activeFocus ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
    }
}
