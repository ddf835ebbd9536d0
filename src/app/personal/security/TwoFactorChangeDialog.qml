import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin
import Zorvane.Security

// Turns two-step sign-in on or off. `done` carries true only when the
// service confirmed the change for the viewer the dialog was opened for.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.moved ? "Session modifiée" : root.dialogState.title }
    focus: true
    objectName: "two-factor-dialog"
    property AuthProvider auth: null
    property bool enable: true
    property string channel: "email"
    property string viewer: ""
    property string actorId: ""
    property bool changeConfirmed: false
    signal done(bool confirmed)

    readonly property TwoFactorChangeDialogState dialogState: TwoFactorChangeDialogState {
        auth: root.auth
        enable: root.enable
        channel: root.channel
        viewer: root.viewer
        actorId: root.actorId
        onFieldsCleared: root.clearFields()
        onConfirmed: {
            root.changeConfirmed = true
            root.close()
        }
    }
    readonly property bool busy: dialogState.working
    readonly property bool moved: dialogState.viewerChanged

    function ask() {
        changeConfirmed = false
        clearFields()
        open()
    }
    function clearFields() {
        passwordField.clear()
        codeField.clear()
    }

    modal: true
    closePolicy: Popup.NoAutoClose
    leftPadding: 20
    rightPadding: 20
    anchors.centerIn: Overlay.overlay
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    onClosed: {
        clearFields()
        done(changeConfirmed)
    }

    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        objectName: "two-factor-dialog-title"
        text: root.moved ? "Session modifiée" : root.dialogState.title
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.h3.font
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        padding: 20
        bottomPadding: 8
    }
    contentItem: ColumnLayout {
        spacing: 12
        Label {
            objectName: "two-factor-dialog-text"
            text: root.moved ? "Rouvrez les réglages depuis votre session active." : root.dialogState.explanation
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneSecretField {
            id: passwordField
            objectName: "mfa-current-password"
            Layout.fillWidth: true
            visible: !root.moved
            label: "Mot de passe actuel"
            iconName: "lock"
            enabled: !root.busy
        }
        ZorvaneTextField {
            id: codeField
            objectName: "mfa-current-code"
            Layout.fillWidth: true
            visible: !root.moved && root.dialogState.showCode
            label: "Code de vérification"
            placeholderText: "6 chiffres"
            iconName: "pin"
            enabled: !root.busy
            inputMethodHints: Qt.ImhDigitsOnly
            field.maximumLength: 6
            field.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
        }
        ZorvaneButton {
            objectName: "mfa-send-code"
            variant: ZorvaneButton.Text
            visible: !root.moved && root.dialogState.showEmailButton
            text: root.dialogState.codeSent ? "Code envoyé par e-mail" : "Recevoir un code par e-mail"
            enabled: !root.busy && !root.dialogState.codeSent
            onClicked: root.dialogState.send()
        }
        Label {
            objectName: "two-factor-dialog-error"
            visible: !root.moved && text.length > 0
            text: root.dialogState.error
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ProgressBar {
            visible: root.busy
            indeterminate: true
            Layout.fillWidth: true
        }
    }
    footer: ZorvaneDialogButtonBox {
        background: null
        ZorvaneButton {
            objectName: "two-factor-dialog-cancel"
            variant: ZorvaneButton.Text
            visible: !root.moved
            text: "Annuler"
            enabled: !root.busy
            onClicked: root.close()
        }
        ZorvaneButton {
            objectName: "two-factor-dialog-confirm"
            variant: ZorvaneButton.Filled
            visible: !root.moved
            text: root.dialogState.confirmLabel
            enabled: !root.busy
            onClicked: root.dialogState.confirm(passwordField.text, codeField.text)
        }
        ZorvaneButton {
            objectName: "two-factor-dialog-close"
            variant: ZorvaneButton.Filled
            visible: root.moved
            text: "Fermer"
            onClicked: root.close()
        }
    }
}
