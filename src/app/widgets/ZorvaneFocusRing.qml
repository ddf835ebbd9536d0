import QtQuick
import Zorvane.Theme

// The keyboard focus ring of a control that draws its own frame (a tile, a
// card, a row): shown while the control has the focus from the keyboard.
//     ZorvaneFocusRing { control: root; radius: 14 }
Rectangle {
    property Item control: parent
    property ZorvaneThemeView theme: ZorvaneTheme
    objectName: "zorvane-focus-ring"
    anchors.fill: parent
    anchors.margins: -3
    z: 100
    visible: control ? control.visualFocus === true : false
    color: "transparent"
    radius: 12
    border.width: 2
    border.color: theme.dark ? theme.palette.primary300 : theme.palette.primary
}
