import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin
import Zorvane.Settings
import Zorvane.Security

// /settings/security: how the account is protected, and how Zorvane is
// unlocked on this device.
FocusedFlowScaffold {
    id: root
    objectName: "account-security-screen"
    title: "Sécurité du compte"
    property AuthProvider auth: WalletApp.auth
    readonly property AccountSecurityScreenState screenState: AccountSecurityScreenState { auth: root.auth }
    Component.onCompleted: screenState.start()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            visible: root.screenState.temporarySession || root.screenState.sessionChanged
            spacing: 8
            Layout.fillWidth: true
            Layout.margins: 20
            Layout.bottomMargin: 4
            OperationStatusBanner {
                objectName: "security-temporary-session"
                visible: root.screenState.temporarySession
                title: "Session conservée temporairement"
                message: "Le coffre sécurisé de cet appareil est indisponible. Votre session reste ouverte en mémoire; reconnectez-vous après la fermeture de Zorvane."
                tone: OperationFeedbackTone.Warning
                Layout.fillWidth: true
            }
            SessionChangedBanner { visible: root.screenState.sessionChanged }
        }

        ZorvaneResponsiveList {
            Layout.fillWidth: true
            Layout.fillHeight: true
            minColumnWidth: 380
            maxColumns: 2
            topMargin: 16
            bottomMargin: 24

            SettingsSection {
                title: "Connexion à votre compte"
                subtitle: "Ces protections suivent votre compte sur tous vos appareils."

                SettingsLink {
                    objectName: "security-change-password"
                    iconName: "password"
                    title: "Changer le mot de passe"
                    subtitle: "Modifier votre mot de passe de connexion"
                    enabled: !root.screenState.sessionChanged
                    onClicked: root.screenState.open("/change-password")
                }
                ColumnLayout {
                    objectName: "security-two-factor"
                    spacing: 6
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    Label {
                        text: "Vérification en deux étapes"
                        textFormat: Text.PlainText
                        font.family: ZorvaneTheme.text.body.font.family
                        font.pixelSize: ZorvaneTheme.text.body.font.pixelSize
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    ProgressBar {
                        visible: root.screenState.loadingSecurity
                        indeterminate: true
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "security-two-factor-status"
                        visible: !root.screenState.loadingSecurity
                        text: root.screenState.twoFactorStatusText
                        textFormat: Text.PlainText
                        font.bold: true
                        color: root.screenState.twoFactorOn ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: !root.screenState.loadingSecurity
                        text: "Un code complète votre mot de passe lors de la connexion."
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "security-two-factor-button"
                        variant: ZorvaneButton.Outlined
                        visible: !root.screenState.loadingSecurity && root.screenState.twoFactorButtonVisible
                        text: root.screenState.twoFactorButtonText
                        enabled: !root.screenState.changingTwoFactor && !root.screenState.sessionChanged
                        onClicked: root.screenState.changeTwoFactor()
                    }
                    OperationStatusBanner {
                        objectName: "security-two-factor-error"
                        visible: root.screenState.securityError.length > 0
                        title: "Vérification indisponible"
                        message: root.screenState.securityError
                        tone: OperationFeedbackTone.Error
                        retryable: true
                        onRetry: root.screenState.loadSecurity()
                        Layout.fillWidth: true
                    }
                }
                SettingsLink {
                    objectName: "security-sessions"
                    iconName: "devices"
                    title: "Sessions connectées"
                    subtitle: "Reconnaître vos appareils et fermer une session"
                    enabled: !root.screenState.sessionChanged
                    onClicked: root.screenState.open("/sessions")
                }
                SettingsLink {
                    objectName: "security-phone-protection"
                    iconName: "phone_locked"
                    title: "Téléphone perdu ou volé"
                    subtitle: "Codes de secours, gel et récupération du compte"
                    enabled: !root.screenState.sessionChanged
                    onClicked: root.screenState.open("/settings/phone-protection")
                }
            }

            SettingsSection {
                title: "Déverrouillage de Zorvane"
                subtitle: "Le code PIN et la vérification de l’appareil vous permettent de reprendre votre session."

                SettingsLink {
                    objectName: "security-pin"
                    iconName: "pin"
                    title: root.screenState.pinLinkTitle
                    subtitle: root.screenState.pinLinkSubtitle
                    enabled: !root.screenState.sessionChanged
                    onClicked: root.screenState.open("/change-pin")
                }
                ProgressBar {
                    visible: root.screenState.loadingDevice
                    indeterminate: true
                    Layout.fillWidth: true
                    Layout.margins: 16
                }
                RowLayout {
                    objectName: "security-device-row"
                    visible: !root.screenState.loadingDevice
                    spacing: 12
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 12
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                    Rectangle {
                        implicitWidth: 40
                        implicitHeight: 40
                        radius: 12
                        color: Qt.rgba(ZorvaneTheme.palette.accent.r, ZorvaneTheme.palette.accent.g,
                                       ZorvaneTheme.palette.accent.b, 0.12)
                        BusyIndicator {
                            anchors.centerIn: parent
                            visible: root.screenState.savingDevice
                            running: visible
                            width: 24
                            height: 24
                        }
                        ZorvaneIcon {
                            anchors.centerIn: parent
                            visible: !root.screenState.savingDevice
                            name: "fingerprint"
                            color: ZorvaneTheme.palette.accent
                        }
                    }
                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true
                        Label {
                            text: "Vérification de cet appareil"
                            textFormat: Text.PlainText
                            font.family: ZorvaneTheme.text.body.font.family
                            font.pixelSize: ZorvaneTheme.text.body.font.pixelSize
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Label {
                            text: root.screenState.deviceSubtitle
                            textFormat: Text.PlainText
                            font: ZorvaneTheme.text.caption.font
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    ZorvaneSwitch {
                        id: deviceSwitch
                        objectName: "security-device-switch"
                        checked: root.screenState.deviceSwitchOn
                        enabled: root.screenState.deviceSwitchEnabled
                        Accessible.name: "Vérification de cet appareil"
                        onToggled: {
                            const wanted = checked
                            checked = Qt.binding(() => root.screenState.deviceSwitchOn)
                            root.screenState.changeDevice(wanted)
                        }
                    }
                }
                OperationStatusBanner {
                    objectName: "security-device-error"
                    visible: root.screenState.deviceError.length > 0
                    title: "Réglage de l’appareil"
                    message: root.screenState.deviceError
                    tone: OperationFeedbackTone.Warning
                    retryable: true
                    onRetry: root.screenState.loadDevice()
                    Layout.fillWidth: true
                    Layout.margins: 12
                }
                SettingsLink {
                    objectName: "security-lock-now"
                    iconName: "lock"
                    title: "Verrouiller maintenant"
                    subtitle: root.screenState.lockSubtitle
                    enabled: root.screenState.lockEnabled
                    onClicked: root.screenState.lockNow()
                }
            }
        }
    }

    PageNotice { text: root.screenState.noticeText }

    TwoFactorChangeDialog {
        id: twoFactorDialog
        parent: Overlay.overlay
        auth: root.auth
        onDone: (confirmed) => root.screenState.twoFactorDialogClosed(confirmed)
    }
    DeviceCredentialDialog {
        id: credentialDialog
        parent: Overlay.overlay
        reason: "Confirmez l’activation de la biométrie pour Zorvane"
        prompt: root.screenState.credentialPrompt.text
        echo: root.screenState.credentialPrompt.echo
        onAnswered: (secret) => root.screenState.credentialPrompt.answer(secret)
        onCancelled: root.screenState.credentialPrompt.cancel()
    }
    Connections {
        target: root.screenState
        function onTwoFactorDialogRequested(enable, channel, viewer, actorId) {
            twoFactorDialog.enable = enable
            twoFactorDialog.channel = channel
            twoFactorDialog.viewer = viewer
            twoFactorDialog.actorId = actorId
            twoFactorDialog.ask()
        }
    }
    Connections {
        target: root.screenState.credentialPrompt
        function onChanged() {
            if (root.screenState.credentialPrompt.visible && !credentialDialog.visible)
                credentialDialog.ask()
            else if (!root.screenState.credentialPrompt.visible && credentialDialog.visible)
                credentialDialog.close()
        }
    }
}
