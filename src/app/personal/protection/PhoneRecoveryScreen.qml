import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin
import Zorvane.Protection

// /recover-phone: freeze spending with a backup code or recover the account
// with a support token; `pin` and `forgot-pin` go through support.
FocusedFlowScaffold {
    id: root
    objectName: "phone-recovery-screen"
    property bool pinMode: false
    property bool forgotPinMode: false
    property AuthProvider auth: WalletApp.auth
    readonly property PhoneRecoveryScreenState screenState: PhoneRecoveryScreenState {
        auth: root.auth
        pinMode: root.pinMode
        forgotPinMode: root.forgotPinMode
        onSecretsCleared: root.clearSecrets()
    }
    readonly property bool busy: screenState.busy

    function clearSecrets() {
        codeField.clear()
        passwordField.clear()
        confirmationField.clear()
        pinField.clear()
        pinConfirmationField.clear()
    }

    title: screenState.title
    handlesBack: true
    maxWidth: 760
    onBackRequested: screenState.back()

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 20
            y: 24
            width: scroller.width - 40
            spacing: 14

            ZorvaneIcon {
                name: "phone_locked"
                size: 40
                color: ZorvaneTheme.palette.primary
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                visible: !root.screenState.assisted
                text: "Protéger mon argent"
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.h3.font
                color: ZorvaneTheme.palette.textPrimary
                Layout.alignment: Qt.AlignHCenter
            }
            ProtectionNote { objectName: "phone-recovery-intro"; text: root.screenState.introText }

            ZorvaneButton {
                objectName: "phone-recovery-support"
                variant: ZorvaneButton.Text
                visible: root.screenState.assisted && !root.screenState.done
                text: "Contacter l’assistance Zorvane"
                enabled: !root.busy
                onClicked: root.screenState.contactSupport()
            }
            ZorvaneButton {
                objectName: "phone-recovery-password-too"
                variant: ZorvaneButton.Text
                visible: root.screenState.forgotPinMode && !root.screenState.done
                text: "Récupérer aussi mon mot de passe"
                enabled: !root.busy
                onClicked: root.screenState.openPasswordRecovery()
            }
            ZorvaneButton {
                objectName: "phone-recovery-request-again"
                variant: ZorvaneButton.Text
                visible: root.screenState.forgotPinMode && root.screenState.tokenEntry && !root.screenState.done
                text: "Faire une demande"
                enabled: !root.busy
                onClicked: root.screenState.requestAgain()
            }

            // Done.
            ColumnLayout {
                visible: root.screenState.done
                spacing: 14
                Layout.fillWidth: true
                OperationStatusBanner {
                    objectName: "phone-recovery-done"
                    title: root.screenState.doneTitle
                    message: root.screenState.doneMessage
                    tone: OperationFeedbackTone.Success
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "phone-recovery-login"
                    text: "Revenir à la connexion"
                    Layout.fillWidth: true
                    iconName: "login_rounded"
                    onClicked: root.screenState.backToLogin()
                }
            }

            // The assisted request, until a token is at hand.
            Loader {
                active: root.screenState.showRequestForm
                visible: active
                Layout.fillWidth: true
                sourceComponent: PinRecoveryRequestForm {
                    owner: root.screenState
                    onTokenAtHand: root.screenState.enterToken()
                }
            }

            // The freeze or recovery form.
            ColumnLayout {
                objectName: "phone-recovery-form"
                visible: !root.screenState.done && !root.screenState.showRequestForm
                spacing: 14
                Layout.fillWidth: true

                RowLayout {
                    visible: !root.screenState.assisted
                    spacing: 8
                    Layout.fillWidth: true
                    Repeater {
                        model: [{ "label": "Geler", "value": false }, { "label": "Récupérer", "value": true }]
                        delegate: ZorvaneButton {
                            required property var modelData
                            objectName: "phone-recovery-side-" + (modelData.value ? "recover" : "freeze")
                            variant: (checked) ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                            text: modelData.label
                            checkable: true
                            checked: root.screenState.recovery === modelData.value
                            enabled: !root.busy
                            Layout.fillWidth: true
                            onClicked: root.screenState.chooseRecovery(modelData.value)
                        }
                    }
                }
                ProtectionNote { visible: text.length > 0; text: root.screenState.guidance }
                ZorvaneTextField {
                    id: emailField
                    objectName: "phone-recovery-email"
                    Layout.fillWidth: true
                    visible: root.screenState.showEmail
                    label: "E-mail du compte"
                    iconName: "mail"
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    errorText: root.screenState.emailError
                    enabled: !root.busy
                }
                ZorvaneSecretField {
                    id: codeField
                    objectName: "phone-recovery-code"
                    Layout.fillWidth: true
                    label: root.screenState.codeLabel
                    iconName: "key"
                    errorText: root.screenState.codeError
                    enabled: !root.busy
                }
                ProtectionTextArea {
                    id: reasonField
                    objectName: "phone-recovery-reason"
                    visible: root.screenState.showReason
                    label: "Motif du signalement"
                    limit: 500
                    errorText: root.screenState.reasonError
                    enabled: !root.busy
                }
                ZorvaneSecretField {
                    id: passwordField
                    objectName: "phone-recovery-password"
                    Layout.fillWidth: true
                    visible: root.screenState.showPasswords
                    label: "Nouveau mot de passe"
                    iconName: "lock"
                    errorText: root.screenState.passwordError
                    enabled: !root.busy
                }
                ZorvaneSecretField {
                    id: confirmationField
                    objectName: "phone-recovery-password-confirmation"
                    Layout.fillWidth: true
                    visible: root.screenState.showPasswords
                    label: "Confirmer le mot de passe"
                    iconName: "lock"
                    errorText: root.screenState.confirmationError
                    enabled: !root.busy
                }
                ZorvanePinField {
                    id: pinField
                    objectName: "phone-recovery-pin"
                    Layout.fillWidth: true
                    visible: root.screenState.showPins
                    label: "Nouveau PIN Zorvane (4 chiffres)"
                    errorText: root.screenState.pinError
                    enabled: !root.busy
                }
                ZorvanePinField {
                    id: pinConfirmationField
                    objectName: "phone-recovery-pin-confirmation"
                    Layout.fillWidth: true
                    visible: root.screenState.showPins
                    label: "Confirmer le PIN"
                    errorText: root.screenState.pinConfirmationError
                    enabled: !root.busy
                }
                OperationStatusBanner {
                    objectName: "phone-recovery-error"
                    visible: root.screenState.errorText.length > 0
                    title: "Action non confirmée"
                    message: root.screenState.errorText
                    tone: OperationFeedbackTone.Error
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "phone-recovery-submit"
                    text: (root.busy) ? "Vérification…" : root.screenState.submitLabel
                    busy: root.busy
                    Layout.fillWidth: true
                    iconName: root.screenState.recovery ? "key" : "lock"
                    enabled: !root.busy
                    onClicked: {
                        scroller.forceActiveFocus()
                        root.screenState.submit(emailField.text, codeField.text, reasonField.text, passwordField.text,
                                                confirmationField.text, pinField.text, pinConfirmationField.text)
                    }
                }
            }

            ProtectionNote {
                text: "Une nouvelle carte SIM ou un code SMS ne suffisent pas à prouver l’identité. Ne communiquez jamais votre mot de passe ni votre PIN à un agent. Saisissez-les uniquement dans Zorvane."
            }
        }
    }
}
