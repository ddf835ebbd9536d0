import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The frame of the finance and bank dialogs: a title, a scrolling column
// (a Column, not a layout: a Repeater inside a popup's layout crashes) and
// a row of actions. While `busy` it refuses to close; a tap outside closes
// it only with `closeOutside`.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    property bool shown: false
    property bool busy: false
    property bool closeOutside: false
    property real frameWidth: 480
    default property alias content: column.data
    property alias actions: actionRow.data
    signal dismissed()

    parent: Overlay.overlay
    visible: shown
    modal: true
    closePolicy: busy ? Popup.NoAutoClose : closeOutside ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.CloseOnEscape
    anchors.centerIn: parent
    width: shown && parent ? Math.min(frameWidth + 40, parent.width - 32) : frameWidth + 40
    height: shown && parent ? Math.min(column.implicitHeight + actionRow.implicitHeight + 120, parent.height - 48) : 400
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
        wrapMode: Text.WordWrap
        padding: 20
        bottomPadding: 4
    }
    contentItem: Flickable {
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        Column {
            id: column
            width: parent.width
            spacing: 10
        }
    }
    footer: Item {
        implicitHeight: actionRow.implicitHeight + 24
        Row {
            id: actionRow
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            layoutDirection: Qt.RightToLeft
            spacing: 8
        }
    }
}
