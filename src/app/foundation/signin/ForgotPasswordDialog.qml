import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin

// "Récupération du compte": the reset request by e-mail, then the token and
// the new password. Closing it in any way drops the answer in flight.
Dialog {
    id: root
    objectName: "forgot-password-dialog"
    property AuthProvider auth: null
    readonly property ForgotPasswordDialogState dialogState: ForgotPasswordDialogState { auth: root.auth }
    // Named for a screen reader; once closed, the keyboard is back on the
    // button that opened it.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }

    function openWith(email) {
        newPasswordField.clear()
        dialogState.openWith(email)
        open()
    }

    title: "Récupération du compte"
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(440, (parent ? parent.width : 440) - 32)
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
    onClosed: {
        dialogState.markClosed()
        newPasswordField.clear()
    }

    Connections {
        target: root.dialogState
        function onCloseRequested() { root.close() }
    }

    contentItem: Flickable {
        implicitHeight: Math.min(form.implicitHeight, 420)
        contentHeight: form.implicitHeight
        clip: true
        ColumnLayout {
            id: form
            width: parent.width
            spacing: 12

            OperationStatusBanner {
                objectName: "forgot-password-banner"
                visible: root.dialogState.message.length > 0
                title: root.dialogState.messageTitle
                message: root.dialogState.message
                tone: root.dialogState.tone
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: emailField
                objectName: "forgot-password-email"
                Layout.fillWidth: true
                label: "Adresse e-mail"
                iconName: "mail"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: root.dialogState.email
                onTextEdited: root.dialogState.email = text
            }
            ZorvaneBearerCodeField {
                objectName: "forgot-password-token"
                Layout.fillWidth: true
                visible: root.dialogState.tokenRequested
                label: "Jeton de récupération"
                iconName: "key"
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                text: root.dialogState.token
                onTextEdited: root.dialogState.token = text
            }
            ZorvaneSecretField {
                id: newPasswordField
                objectName: "forgot-password-new"
                Layout.fillWidth: true
                visible: root.dialogState.tokenRequested
                label: "Nouveau mot de passe"
                iconName: "lock_reset"
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        background: null
        ZorvaneButton {
            objectName: "forgot-password-close"
            variant: ZorvaneButton.Text
            text: "Fermer"
            enabled: !root.dialogState.busy
            onClicked: root.close()
        }
        ZorvaneButton {
            objectName: "forgot-password-submit"
            variant: ZorvaneButton.Filled
            enabled: !root.dialogState.busy
            text: root.dialogState.busy ? "" : root.dialogState.actionLabel
            Accessible.name: root.dialogState.actionLabel
            BusyIndicator {
                anchors.centerIn: parent
                width: 18
                height: 18
                visible: root.dialogState.busy
                running: visible
            }
            onClicked: root.dialogState.submit(newPasswordField.text)
        }
    }
}
