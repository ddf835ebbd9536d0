import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin
import Zorvane.Protection

// The assisted PIN request: e-mail, current password and the front of the
// identity card, sent to support; "J’ai déjà un jeton" leads to the token.
ColumnLayout {
    id: root
    objectName: "pin-recovery-request-form"
    property PhoneRecoveryScreenState owner: null
    signal tokenAtHand()

    readonly property PinRecoveryRequestFormState formState: PinRecoveryRequestFormState {
        owner: root.owner
        auth: root.owner ? root.owner.auth : null
        onFieldsCleared: (all) => {
            passwordField.clear()
            if (all)
                emailField.clear()
        }
    }

    spacing: 14
    Layout.fillWidth: true

    OperationStatusBanner {
        objectName: "pin-request-sent"
        visible: root.formState.sent
        title: "Vérification de la demande"
        message: "Si les identifiants correspondent, un Root examinera votre demande. Le jeton vous sera remis après la vérification de votre identité."
        tone: OperationFeedbackTone.Info
        Layout.fillWidth: true
    }

    ColumnLayout {
        visible: !root.formState.sent
        spacing: 14
        Layout.fillWidth: true

        ZorvaneTextField {
            id: emailField
            objectName: "pin-request-email"
            Layout.fillWidth: true
            label: "E-mail du compte"
            iconName: "mail"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            errorText: root.formState.emailError
            enabled: !root.formState.busy
            onAccepted: passwordField.field.forceActiveFocus()
        }
        ZorvaneSecretField {
            id: passwordField
            objectName: "pin-request-password"
            Layout.fillWidth: true
            label: "Mot de passe actuel"
            iconName: "lock"
            errorText: root.formState.passwordError
            enabled: !root.formState.busy
        }
        ProtectionNote {
            text: "Photo ou scan lisible du recto de votre carte d’identité. Image JPEG ou PNG, 8 Mo maximum."
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "pin-request-pick"
                variant: ZorvaneButton.Outlined
                text: root.formState.pickLabel
                enabled: !root.formState.busy
                onClicked: root.formState.pickScan()
            }
            ZorvaneButton {
                objectName: "pin-request-remove"
                variant: ZorvaneButton.Text
                visible: root.formState.hasScan
                text: "Retirer le recto joint"
                enabled: !root.formState.busy
                onClicked: root.formState.removeScan()
            }
        }
        Label {
            objectName: "pin-request-scan-name"
            visible: root.formState.hasScan
            text: root.formState.scanFileName
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
        }
        Label {
            objectName: "pin-request-scan-error"
            visible: text.length > 0
            text: root.formState.scanError
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.caption.font
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ProgressBar {
            visible: root.formState.picking
            indeterminate: true
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "pin-request-error"
            visible: root.formState.errorText.length > 0
            title: "Envoi non confirmé"
            message: root.formState.errorText
            tone: OperationFeedbackTone.Error
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "pin-request-submit"
            text: (root.formState.sending) ? "Envoi…" : "Demander une réinitialisation"
            busy: root.formState.sending
            Layout.fillWidth: true
            iconName: "lock_reset"
            enabled: !root.formState.busy
            onClicked: root.formState.submit(emailField.text, passwordField.text)
        }
    }

    ZorvaneButton {
        objectName: "pin-request-token"
        variant: ZorvaneButton.Text
        text: "J’ai déjà un jeton"
        enabled: !root.formState.busy
        onClicked: root.tokenAtHand()
    }
}
