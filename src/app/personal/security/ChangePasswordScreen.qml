import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin
import Zorvane.Security

// /change-password: the current password and the new one twice; after the
// change every session is closed and the user signs in again.
FocusedFlowScaffold {
    id: root
    objectName: "change-password-screen"
    title: root.screenState.passwordChanged ? "Mot de passe mis à jour" : "Changer le mot de passe"
    showContextBanners: true
    property AuthProvider auth: WalletApp.auth
    readonly property ChangePasswordScreenState screenState: ChangePasswordScreenState { auth: root.auth }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: (root.screenState.passwordChanged ? donePage.implicitHeight : form.implicitHeight) + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: form
            objectName: "change-password-form"
            visible: !root.screenState.passwordChanged
            x: 20
            y: 24
            width: scroller.width - 40
            spacing: 14

            CredentialHeading {
                icon: "lock_reset"
                title: "Sécurité du compte"
                text: "Utilisez un mot de passe fort, unique et mémorisable."
            }
            OperationStatusBanner {
                objectName: "change-password-status"
                visible: root.screenState.hasStatus
                title: root.screenState.statusTitle
                message: root.screenState.statusMessage
                tone: root.screenState.statusTone
                Layout.fillWidth: true
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
            ZorvaneSecretField {
                id: currentField
                objectName: "change-password-current"
                Layout.fillWidth: true
                label: "Mot de passe actuel"
                iconName: "lock"
                errorText: root.screenState.currentError
                onAccepted: newField.field.forceActiveFocus()
            }
            ZorvaneSecretField {
                id: newField
                objectName: "change-password-new"
                Layout.fillWidth: true
                label: "Nouveau mot de passe"
                iconName: "lock_open"
                errorText: root.screenState.newError
                onAccepted: confirmField.field.forceActiveFocus()
            }
            Label {
                text: "Au moins 8 caractères, avec une majuscule, une minuscule et un chiffre."
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.caption.font
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            PasswordStrengthMeter { password: newField.text }
            ZorvaneSecretField {
                id: confirmField
                objectName: "change-password-confirm"
                Layout.fillWidth: true
                label: "Confirmer le nouveau mot de passe"
                iconName: "verified_user_outlined"
                errorText: root.screenState.confirmationError
                onAccepted: submitButton.clicked()
            }
            ZorvaneButton {
                id: submitButton
                objectName: "change-password-submit"
                text: (root.screenState.busy) ? "Mise à jour…" : "Mettre à jour"
                busy: root.screenState.busy
                Layout.fillWidth: true
                iconName: "check_circle"
                opacity: 0
                property real slide: 24
                transform: Translate { y: submitButton.slide }
                SequentialAnimation {
                    running: true
                    PauseAnimation { duration: 180 }
                    ParallelAnimation {
                        NumberAnimation { target: submitButton; property: "opacity"; to: 1; duration: 300 }
                        NumberAnimation { target: submitButton; property: "slide"; to: 0; duration: 300; easing.type: Easing.OutCubic }
                    }
                }
                onClicked: root.screenState.submit(currentField.text, newField.text, confirmField.text)
            }
        }

        ColumnLayout {
            id: donePage
            objectName: "change-password-done"
            visible: root.screenState.passwordChanged
            x: 20
            y: 24
            width: scroller.width - 40
            spacing: 16
            OperationStatusBanner {
                title: "Nouvelle connexion requise"
                message: "Toutes vos sessions ont été fermées. Reconnectez-vous avec votre nouveau mot de passe."
                tone: OperationFeedbackTone.Success
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "change-password-login"
                text: "Se reconnecter"
                Layout.fillWidth: true
                iconName: "login_rounded"
                onClicked: root.screenState.openLogin()
            }
        }
    }

    Connections {
        target: root.screenState
        function onPasswordsCleared() {
            currentField.clear()
            newField.clear()
            confirmField.clear()
        }
    }
}
