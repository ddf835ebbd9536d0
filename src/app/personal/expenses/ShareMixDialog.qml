import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A centred modal dialog of the shared-expense pages in the page's colours, open
// while `wanted` holds; `dismissed` tells the state it closed by itself.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    property bool wanted: false
    signal dismissed()

    modal: true
    anchors.centerIn: Overlay.overlay
    // Never wider than the window, less a margin on each side.
    width: Math.min(480, parent ? parent.width - 24 : 480)
    leftPadding: 20
    rightPadding: 20
    closePolicy: Popup.CloseOnEscape
    onWantedChanged: wanted ? open() : close()
    onClosed: if (wanted) dismissed()

    background: Rectangle {
        radius: 20
        // Opaque: the page must not show through the form.
        readonly property color blend: Qt.tint(ZorvaneTheme.palette.appBackground, ZorvaneTheme.palette.surface)
        color: Qt.rgba(blend.r, blend.g, blend.b, 1)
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
