import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The frame of the contacts page's dialogs: a rounded surface, the title
// as its heading, and the buttons given as `buttons`, the first at the
// right, wrapping when the dialog is narrow.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    default property alias body: bodyColumn.data
    property alias buttons: buttonRow.data

    modal: true
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 32 : 440)
    padding: 20
    topPadding: 8
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 4
        wrapMode: Text.Wrap
        font: ZorvaneTheme.text.h3.font
        color: ZorvaneTheme.palette.textPrimary
        Accessible.role: Accessible.Heading
    }
    // The buttons keep the body's margins, inside the rounded frame.
    footer: Item {
        implicitHeight: buttonRow.implicitHeight + root.padding + 12
        Flow {
            id: buttonRow
            x: root.padding
            y: 12
            width: parent.width - 2 * root.padding
            layoutDirection: Qt.RightToLeft
            spacing: 8
        }
    }

    Column {
        id: bodyColumn
        width: root.availableWidth
        spacing: 10
    }
}
