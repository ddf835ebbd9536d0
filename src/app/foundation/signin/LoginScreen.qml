import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin

// The sign-in page at /login.
AuthPageShell {
    id: root
    objectName: "login-screen"
    // What a screen reader calls the page (the page shows it as its heading).
    title: "Connexion"
    // The navigation's extra value: the address the registration used.
    property string initialEmail: ""
    property AuthProvider auth: WalletApp.auth
    // The page opens on the e-mail field.
    readonly property Item initialFocus: emailField
    readonly property LoginScreenState screenState: LoginScreenState {
        auth: root.auth
        initialEmail: root.initialEmail
    }
    readonly property bool busy: screenState.busy

    Item { implicitHeight: 4 }
    AuthBrandingHeader {
        subtitle: "Votre banque, simplifiée."
    }
    Item { implicitHeight: 28 }

    // A restored session whose check failed.
    BuiltWhileShown {
        shown: root.screenState.restoreBlockVisible
        Layout.fillWidth: true
        sourceComponent: ColumnLayout {
            objectName: "login-restore-block"
            spacing: 10
            OperationStatusBanner {
                objectName: "login-restore-banner"
                title: root.screenState.restoreTitle
                message: root.screenState.restoreMessage
                tone: OperationFeedbackTone.Warning
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "login-restore-retry"
                variant: ZorvaneButton.Text
                text: root.screenState.restoreButtonLabel
                iconName: "refresh"
                enabled: !root.busy
                Layout.fillWidth: true
                onClicked: root.screenState.retrySession()
            }
            Item { implicitHeight: 8 }
        }
    }

    OperationStatusBanner {
        objectName: "login-status-banner"
        visible: root.screenState.statusVisible
        title: root.screenState.statusTitle
        message: root.screenState.statusMessage
        tone: root.screenState.statusTone
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    ColumnLayout {
        id: form
        objectName: "login-form"
        spacing: 14
        Layout.fillWidth: true
        opacity: 0
        property real slide: 0.18
        transform: Translate { y: form.height * form.slide }
        SequentialAnimation {
            running: true
            PauseAnimation { duration: 300 }
            ParallelAnimation {
                NumberAnimation { target: form; property: "opacity"; to: 1; duration: 400; easing.type: Easing.OutCubic }
                NumberAnimation { target: form; property: "slide"; to: 0; duration: 400; easing.type: Easing.OutCubic }
            }
        }

        AuthSectionHeader {
            title: "Connexion"
            subtitle: "Entrez vos identifiants pour accéder à votre espace."
        }
        ZorvaneTextField {
            id: emailField
            objectName: "login-email"
            Layout.fillWidth: true
            label: "Adresse e-mail"
            placeholderText: "nom@exemple.cd"
            iconName: "mail"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            text: root.screenState.email
            errorText: root.screenState.emailError
            onTextEdited: root.screenState.email = text
            onAccepted: passwordField.field.forceActiveFocus()
        }
        ZorvaneSecretField {
            id: passwordField
            objectName: "login-password"
            Layout.fillWidth: true
            label: "Mot de passe"
            iconName: "lock"
            errorText: root.screenState.passwordError
            onTextEdited: root.screenState.passwordEdited()
            onAccepted: root.screenState.signIn(passwordField.text)
        }
        // The second factor and the two resends, built when the service
        // asks for them. The code is what is typed next: the field takes
        // the keyboard as it appears, never the password behind it.
        BuiltWhileShown {
            id: codeField
            shown: root.screenState.twoFactorRequired
            Layout.fillWidth: true
            onLoaded: item.field.forceActiveFocus(Qt.OtherFocusReason)
            sourceComponent: ZorvaneSecretField {
                objectName: "login-code"
                label: "Code 2FA"
                inputMethodHints: Qt.ImhDigitsOnly
                text: root.screenState.code
                errorText: root.screenState.codeError
                onTextEdited: root.screenState.code = text
                onAccepted: root.screenState.signIn(passwordField.text)
            }
        }
        BuiltWhileShown {
            shown: root.screenState.resendCodeVisible
            Layout.alignment: Qt.AlignLeft
            sourceComponent: ZorvaneButton {
                objectName: "login-resend-code"
                variant: ZorvaneButton.Text
                text: "Renvoyer le code"
                enabled: !root.busy
                onClicked: root.screenState.resendCode(passwordField.text)
            }
        }
        BuiltWhileShown {
            shown: root.screenState.resendLinkVisible
            Layout.alignment: Qt.AlignLeft
            sourceComponent: ZorvaneButton {
                objectName: "login-resend-link"
                variant: ZorvaneButton.Text
                text: "Renvoyer le lien de confirmation"
                enabled: !root.busy
                onClicked: root.screenState.resendVerification(passwordField.text)
            }
        }
        ZorvaneButton {
            objectName: "login-forgot-password"
            variant: ZorvaneButton.Text
            text: "Mot de passe oublié ?"
            Layout.alignment: Qt.AlignRight
            onClicked: forgotDialog.dialog().openWith(root.screenState.email)
        }
        ZorvaneButton {
            objectName: "login-submit"
            variant: ZorvaneButton.Gradient
            text: (root.busy) ? "Connexion…" : root.screenState.primaryLabel
            busy: root.busy
            Layout.fillWidth: true
            iconName: "login_rounded"
            onClicked: root.screenState.signIn(passwordField.text)
        }
    }

    Item { implicitHeight: 24 }
    // The two recoveries side by side, one under the other where the column
    // is too narrow for both (a row wider than the column pushed the whole
    // page past a narrow window's edge).
    GridLayout {
        id: recoveries
        readonly property bool stacked: lostPhone.implicitWidth + forgotPin.implicitWidth + columnSpacing
                                        > (parent ? parent.width : 0)
        Layout.fillWidth: true
        columns: stacked ? 1 : 3
        columnSpacing: 8
        rowSpacing: 0
        ZorvaneButton {
            id: lostPhone
            objectName: "login-lost-phone"
            variant: ZorvaneButton.Text
            text: "Téléphone perdu ou volé"
            iconName: "phone_locked"
            enabled: !root.busy
            onClicked: root.screenState.openPhoneRecovery()
        }
        Item { visible: !recoveries.stacked; Layout.fillWidth: true }
        ZorvaneButton {
            id: forgotPin
            objectName: "login-forgot-pin"
            variant: ZorvaneButton.Text
            text: "PIN oublié ?"
            enabled: !root.busy
            onClicked: root.screenState.openPinRecovery()
        }
    }
    AuthDivider {
        id: divider
        label: "ou"
        Layout.topMargin: 8
        opacity: 0
        SequentialAnimation on opacity {
            PauseAnimation { duration: 450 }
            NumberAnimation { to: 1; duration: 400 }
        }
    }
    Item { implicitHeight: 22 }
    Rectangle {
        id: registerBox
        objectName: "login-register-box"
        Layout.fillWidth: true
        implicitHeight: registerRow.implicitHeight + 20
        radius: 16
        color: Qt.rgba(ZorvaneTheme.palette.surfaceAlt.r, ZorvaneTheme.palette.surfaceAlt.g,
                       ZorvaneTheme.palette.surfaceAlt.b, 0.6)
        opacity: 0
        property real slide: 0.1
        transform: Translate { y: registerBox.height * registerBox.slide }
        SequentialAnimation {
            running: true
            PauseAnimation { duration: 550 }
            ParallelAnimation {
                NumberAnimation { target: registerBox; property: "opacity"; to: 1; duration: 400 }
                NumberAnimation { target: registerBox; property: "slide"; to: 0; duration: 400; easing.type: Easing.OutCubic }
            }
        }
        RowLayout {
            id: registerRow
            anchors.centerIn: parent
            spacing: 4
            Label {
                text: "Pas encore de compte ?"
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.bodySmall.font
                color: ZorvaneTheme.palette.textSecondary
            }
            ZorvaneButton {
                objectName: "login-register"
                variant: ZorvaneButton.Text
                text: "S’inscrire"
                onClicked: root.screenState.openRegister()
            }
        }
    }
    ZorvaneButton {
        objectName: "login-discover"
        variant: ZorvaneButton.Text
        text: "Découvrir les publications"
        iconName: "explore"
        enabled: !root.busy
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        onClicked: root.screenState.openDiscover()
    }
    Item { implicitHeight: 4 }

    Connections {
        target: root.screenState
        // The service asked for a new code: the field follows the state.
        function onCodeChanged() {
            const field = codeField.item
            if (field && field.text !== root.screenState.code)
                field.text = root.screenState.code
        }
    }

    DialogOnFirstUse {
        id: forgotDialog
        sourceComponent: ForgotPasswordDialog {
            parent: Overlay.overlay
            auth: root.auth
        }
    }
}
