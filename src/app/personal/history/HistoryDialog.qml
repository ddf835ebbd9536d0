import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A centred modal dialog in the page's colours, open while `wanted` holds;
// `dismissed` tells the state when it closed by itself.
Dialog {
    id: root
    property bool wanted: false
    signal dismissed()

    // Named by its title; the keyboard goes into it and, once it is
    // closed, back to what opened it.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    leftPadding: 20
    rightPadding: 20
    onWantedChanged: wanted ? open() : close()
    onClosed: dismissed()

    background: Rectangle {
        radius: 20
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
