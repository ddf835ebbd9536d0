import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A text field of the cash pages, readable in both themes; `invalid`
// draws its border in the error colour.
TextField {
    id: root
    property bool invalid: false
    color: ZorvaneTheme.palette.textPrimary
    placeholderTextColor: ZorvaneTheme.palette.textSecondary
    selectByMouse: true
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    background: Rectangle {
        radius: 12
        color: ZorvaneTheme.palette.surface
        border.width: root.activeFocus ? 2 : 1
        border.color: root.invalid ? ZorvaneTheme.palette.danger
                      : root.activeFocus ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
        opacity: root.enabled ? 1 : 0.6
    }
}
