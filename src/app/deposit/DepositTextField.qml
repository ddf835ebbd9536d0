import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A text field of the cash-in pages on the surface colour, readable in
// both themes; `iconName` puts a symbol before the text.
TextField {
    id: root
    property string iconName: ""
    color: ZorvaneTheme.palette.textPrimary
    placeholderTextColor: ZorvaneTheme.palette.textSecondary
    leftPadding: iconName !== "" ? 40 : 12
    background: Rectangle {
        implicitHeight: 44
        radius: 12
        color: ZorvaneTheme.palette.surface
        border.color: root.activeFocus ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
        opacity: root.enabled ? 1 : 0.6
    }
    ZorvaneIcon {
        visible: root.iconName !== ""
        name: root.iconName
        color: ZorvaneTheme.palette.textSecondary
        x: 12
        anchors.verticalCenter: parent.verticalCenter
    }
}
