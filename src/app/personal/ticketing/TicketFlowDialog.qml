import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvane.Theme
import Zorvane.Widgets

// A centred modal dialog of the event sheet, in the page's colours, open
// while `wanted` holds; `dismissed` tells the state it was closed by Escape
// rather than by one of its actions.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    property bool wanted: false
    property int preferredWidth: 460
    signal dismissed()

    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(preferredWidth, (Overlay.overlay ? Overlay.overlay.width : preferredWidth) - 32)
    leftPadding: 20
    rightPadding: 20
    closePolicy: Popup.CloseOnEscape
    onWantedChanged: wanted ? open() : close()
    onClosed: if (wanted) dismissed()

    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        padding: 20
        bottomPadding: 8
    }
}
