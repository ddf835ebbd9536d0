import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A modal sheet of a page: its title and a scrollable column of content,
// shown while `shown` holds; Échap or a tap outside asks to close it.
Dialog {
    id: root
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    property bool shown: false
    default property alias content: column.data
    signal dismissed()
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }

    visible: shown
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    // Sized only while shown: a closed sheet follows no window change (the
    // window's teardown would lay out its half-destroyed content). Bounded by
    // the window's overlay, not by the item the sheet is declared in: that
    // item may be only as tall as a short list, which would cut the sheet's
    // content off under its title.
    width: shown && Overlay.overlay ? Math.min(520, Overlay.overlay.width - 32) : 520
    height: shown && Overlay.overlay
        ? Math.min(column.implicitHeight + topPadding + bottomPadding + implicitHeaderHeight + 12, Overlay.overlay.height - 48)
        : 400
    padding: 20
    enter: Transition {}
    exit: Transition {}
    onClosed: if (root.shown) root.dismissed()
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
        bottomPadding: 0
    }
    contentItem: ScrollView {
        id: scroll
        clip: true
        // The scroll bar runs in a margin of its own, beside the fields
        // rather than over their right edge.
        rightPadding: ScrollBar.vertical ? ScrollBar.vertical.implicitWidth + 4 : 0
        contentWidth: availableWidth
        ColumnLayout {
            id: column
            width: scroll.availableWidth
            spacing: 10
        }
    }
}
