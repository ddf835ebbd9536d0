import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Admin

// The confirmation of an admin change: the subject (selectable, so an
// e-mail or an id can be copied), the change line in bold, its
// consequence; "Annuler" or the confirm button. Closing it any other way
// is a refusal.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    header: ZorvaneDialogTitle { dialog: root }
    objectName: "admin-confirm-dialog"
    // The title band and the buttons' strip in the same surface as the card.
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    property AdminPrompt prompt: null

    modal: true
    PopupFollower { popup: root; shown: root.prompt !== null && root.prompt.open }
    anchors.centerIn: Overlay.overlay
    width: Math.min(440, (parent ? parent.width : 440) - 32)
    title: prompt ? prompt.title : ""
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Drawn by itself, opaque: the style's own card is an effect layer that
    // a software-rendered window does not draw, and the page would show
    // through the message.
    // Shown at once: a fading card lets the page show through its text.
    enter: Transition {}
    exit: Transition {}
    background: Rectangle {
        objectName: "admin-confirm-background"
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    onClosed: if (prompt && prompt.open) prompt.dismiss()

    ScrollView {
        anchors.left: parent.left
        anchors.right: parent.right
        implicitHeight: Math.min(content.implicitHeight, 320)
        contentWidth: availableWidth
        ColumnLayout {
            id: content
            width: parent.width
            spacing: 12
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "admin-confirm-subject"
                text: root.prompt ? root.prompt.subject : ""
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                color: ZorvaneTheme.palette.textPrimary
                selectionColor: ZorvaneTheme.palette.primary
                font.pixelSize: 14
                Layout.fillWidth: true
            }
            Label {
                objectName: "admin-confirm-change"
                text: root.prompt ? root.prompt.change : ""
                textFormat: Text.PlainText
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                text: root.prompt ? root.prompt.consequence : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
    }

    footer: DialogButtonBox {
        // The card's own surface and border show under the buttons: the
        // style's strip, edge to edge, left a seam at the card's right edge.
        background: null
        ZorvaneButton {
            objectName: "admin-confirm-cancel"
            variant: ZorvaneButton.Text
            text: "Annuler"
            onClicked: if (root.prompt) root.prompt.dismiss()
        }
        ZorvaneButton {
            objectName: "admin-confirm-accept"
            variant: ZorvaneButton.Filled
            text: root.prompt ? root.prompt.confirmLabel : "Confirmer"
            onClicked: if (root.prompt) root.prompt.accept("")
        }
    }
}
