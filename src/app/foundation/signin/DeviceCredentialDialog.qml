import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The device's own question (the session password on Linux), asked inside
// the application. The answer goes straight to the system's check; the
// field is emptied as soon as it is sent or the dialog closes.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "device-credential-dialog"
    property string prompt: ""
    property bool echo: false
    // Why the device's check is asked.
    property string reason: "Authentifiez-vous pour déverrouiller Zorvane"
    signal answered(string secret)
    signal cancelled()

    property bool sent: false

    function ask() {
        sent = false
        secretField.clear()
        open()
        secretField.field.forceActiveFocus()
    }
    function send() {
        sent = true
        const secret = secretField.text
        secretField.clear()
        close()
        answered(secret)
    }

    title: "Zorvane - Sécurité"
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    onClosed: {
        secretField.clear()
        if (!sent)
            cancelled()
    }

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
        padding: 20
        bottomPadding: 8
    }
    contentItem: ColumnLayout {
        spacing: 10
        Label {
            text: root.reason
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            id: secretField
            objectName: "device-credential-field"
            Layout.fillWidth: true
            label: root.prompt.length > 0 ? root.prompt : "Mot de passe"
            iconName: "key"
            password: !root.echo
            onAccepted: root.send()
        }
    }
    footer: ZorvaneDialogButtonBox {
        background: null
        ZorvaneButton {
            objectName: "device-credential-cancel"
            variant: ZorvaneButton.Text
            text: "Annuler"
            onClicked: root.close()
        }
        ZorvaneButton {
            objectName: "device-credential-send"
            variant: ZorvaneButton.Filled
            text: "Valider"
            onClicked: root.send()
        }
    }
}
