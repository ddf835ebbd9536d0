import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// A row's icon action, named by its tool tip.
ZorvaneIconButton {
    property string label: ""
    toolTipText: label
    iconColor: enabled ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
}
