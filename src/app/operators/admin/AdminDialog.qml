import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvane.Theme
import Zorvane.Widgets

// The frame of the admin dialogs: an opaque card drawn by itself in the
// theme's surface (the style's own card is an effect layer that a
// software-rendered window does not draw, and the page showed through),
// shown and hidden at once (a fading card lets the page show through its
// text), its title written on the card (the style's title band covered the
// card's border: a seam at its right edge), bounded by the window. Named by
// its title for a screen reader; it takes the keyboard and gives it back
// once closed. Its buttons: `footer: ZorvaneDialogButtons { … }`.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    // The name of the card drawn under the content.
    property string backgroundName: "admin-dialog-background"
    focus: true
    modal: true
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(460, parent.width - 32) : 460
    height: parent ? Math.min(implicitHeight, parent.height - 48) : implicitHeight
    padding: 20
    closePolicy: Popup.CloseOnEscape
    enter: Transition {}
    exit: Transition {}
    header: ZorvaneDialogTitle {
        dialog: root
        background: null
    }
    background: Rectangle {
        objectName: root.backgroundName
        radius: 16
        color: ZorvaneTheme.palette.appBackground
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
    }
}
