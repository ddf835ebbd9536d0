import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin

// The registration page at /register.
AuthPageShell {
    id: root
    objectName: "register-screen"
    property AuthProvider auth: WalletApp.auth
    readonly property RegisterScreenState screenState: RegisterScreenState { auth: root.auth }
    readonly property bool busy: screenState.busy

    Item { implicitHeight: 4 }
    AuthBrandingHeader {
        subtitle: "Créez votre compte en quelques étapes."
    }
    Item { implicitHeight: 26 }

    OperationStatusBanner {
        objectName: "register-status-banner"
        visible: root.screenState.hasStatus
        title: root.screenState.statusTitle
        message: root.screenState.statusMessage
        tone: root.screenState.statusTone
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    // The form, until the service asks to confirm the address.
    ColumnLayout {
        id: form
        objectName: "register-form"
        visible: !root.screenState.confirmationState
        spacing: 14
        Layout.fillWidth: true
        opacity: 0
        property real slide: 0.15
        transform: Translate { y: form.height * form.slide }
        SequentialAnimation {
            running: true
            PauseAnimation { duration: 250 }
            ParallelAnimation {
                NumberAnimation { target: form; property: "opacity"; to: 1; duration: 400; easing.type: Easing.OutCubic }
                NumberAnimation { target: form; property: "slide"; to: 0; duration: 400; easing.type: Easing.OutCubic }
            }
        }

        AuthSectionHeader {
            title: "Inscription"
            subtitle: "Remplissez vos informations pour commencer."
        }
        ZorvaneTextField {
            objectName: "register-email"
            Layout.fillWidth: true
            label: "Adresse e-mail"
            placeholderText: "nom@exemple.cd"
            iconName: "mail"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            text: root.screenState.email
            errorText: root.screenState.emailError
            onTextEdited: root.screenState.email = text
            onAccepted: phoneField.field.forceActiveFocus()
        }
        ZorvaneTextField {
            id: phoneField
            objectName: "register-phone"
            Layout.fillWidth: true
            label: "Téléphone (optionnel)"
            placeholderText: "+243XXXXXXXXX"
            iconName: "phone"
            inputMethodHints: Qt.ImhDialableCharactersOnly
            text: root.screenState.phone
            errorText: root.screenState.phoneError
            onTextEdited: root.screenState.phone = text
            onAccepted: passwordField.field.forceActiveFocus()
        }
        ZorvaneSecretField {
            id: passwordField
            objectName: "register-password"
            Layout.fillWidth: true
            label: "Mot de passe"
            iconName: "lock"
            errorText: root.screenState.passwordError
            onAccepted: confirmField.field.forceActiveFocus()
        }
        PasswordStrengthMeter {
            objectName: "register-strength"
            password: passwordField.text
        }
        ZorvaneSecretField {
            id: confirmField
            objectName: "register-confirmation"
            Layout.fillWidth: true
            label: "Confirmer le mot de passe"
            iconName: "lock_reset"
            errorText: root.screenState.confirmationError
            onAccepted: root.screenState.submit(passwordField.text, confirmField.text)
        }
        ZorvaneButton {
            objectName: "register-submit"
            variant: ZorvaneButton.Gradient
            text: (root.busy) ? "Inscription…" : "S’inscrire"
            busy: root.busy
            Layout.fillWidth: true
            iconName: "person_add"
            onClicked: root.screenState.submit(passwordField.text, confirmField.text)
        }
        Item { implicitHeight: 24 }
        AuthDivider {
            label: "ou"
            opacity: 0
            SequentialAnimation on opacity {
                PauseAnimation { duration: 400 }
                NumberAnimation { to: 1; duration: 400 }
            }
        }
        Item { implicitHeight: 22 }
        AuthPromptRow {
            id: promptRow
            objectName: "register-prompt"
            prompt: "Déjà un compte ?"
            actionLabel: "Se connecter"
            onTapped: root.screenState.openLogin()
            opacity: 0
            property real slide: 0.1
            transform: Translate { y: promptRow.height * promptRow.slide }
            SequentialAnimation {
                running: true
                PauseAnimation { duration: 500 }
                ParallelAnimation {
                    NumberAnimation { target: promptRow; property: "opacity"; to: 1; duration: 400 }
                    NumberAnimation { target: promptRow; property: "slide"; to: 0; duration: 400; easing.type: Easing.OutCubic }
                }
            }
        }
    }

    // The confirmation state.
    ColumnLayout {
        objectName: "register-confirmation-state"
        visible: root.screenState.confirmationState
        spacing: 0
        Layout.fillWidth: true

        ZorvaneButton {
            objectName: "register-open-login"
            text: "Se connecter"
            enabled: !root.busy
            Layout.fillWidth: true
            iconName: "login_rounded"
            onClicked: root.screenState.openLoginWithPendingEmail()
        }
        Item { implicitHeight: 12 }
        ZorvaneButton {
            objectName: "register-show-resend"
            variant: ZorvaneButton.Text
            visible: !root.screenState.showResendForm
            text: "Renvoyer le lien de confirmation"
            Layout.alignment: Qt.AlignHCenter
            onClicked: root.screenState.openResendForm()
        }
        ZorvaneSecretField {
            id: resendPasswordField
            objectName: "register-resend-password"
            Layout.fillWidth: true
            visible: root.screenState.showResendForm
            label: "Mot de passe"
            iconName: "lock"
            onAccepted: root.screenState.resendVerification(resendPasswordField.text)
        }
        Item { visible: root.screenState.showResendForm; implicitHeight: 8 }
        ZorvaneButton {
            objectName: "register-resend"
            variant: ZorvaneButton.Outlined
            visible: root.screenState.showResendForm
            text: "Envoyer un nouveau lien"
            enabled: !root.busy
            Layout.fillWidth: true
            onClicked: root.screenState.resendVerification(resendPasswordField.text)
        }
    }
    Item { implicitHeight: 4 }

    Connections {
        target: root.screenState
        function onPasswordsCleared() {
            passwordField.clear()
            confirmField.clear()
            resendPasswordField.clear()
        }
    }
}
