import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// Leaving the editor with unsaved changes: "Quitter" confirms, anything
// else keeps the editor and its draft.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "profile-leave-dialog"
    signal confirmed()

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    title: "Quitter sans enregistrer ?"

    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.h3.font
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        padding: 20
        bottomPadding: 8
    }
    contentItem: Label {
        text: "Vos modifications seront perdues."
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.body.font
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.Wrap
    }
    footer: ZorvaneDialogButtonBox {
        background: null
        ZorvaneButton {
            objectName: "profile-leave-stay"
            variant: ZorvaneButton.Text
            text: "Continuer la modification"
            onClicked: root.close()
        }
        ZorvaneButton {
            objectName: "profile-leave-confirm"
            variant: ZorvaneButton.Filled
            danger: true
            text: "Quitter"
            onClicked: {
                root.close()
                root.confirmed()
            }
        }
    }
}
