import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The one yes/no confirmation of the account screens. `answered` carries
// true only when the user confirmed; closing it any other way gives false.
Dialog {
    id: root
    objectName: "confirm-account-action"
    property string message: ""
    property string confirmLabel: ""
    property bool confirmed: false
    signal answered(bool confirmed)

    function ask(titleText, messageText, confirmText) {
        title = titleText
        message = messageText
        confirmLabel = confirmText
        confirmed = false
        open()
    }

    // Named by its title and told its message; the keyboard goes into it
    // (on "Annuler") and the focus goes back to what asked it.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title; description: root.message }
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    onClosed: answered(confirmed)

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
        objectName: "confirm-account-action-message"
        text: root.message
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.body.font
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.Wrap
    }
    footer: ZorvaneDialogButtonBox {
        background: null
        ZorvaneButton {
            objectName: "confirm-account-action-cancel"
            focus: true
            variant: ZorvaneButton.Text
            text: "Annuler"
            onClicked: root.close()
        }
        ZorvaneButton {
            objectName: "confirm-account-action-confirm"
            variant: ZorvaneButton.Filled
            text: root.confirmLabel
            onClicked: {
                root.confirmed = true
                root.close()
            }
        }
    }
}
