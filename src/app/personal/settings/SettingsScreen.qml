import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Signin
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Settings

// The settings page: account preferences, the other settings pages and sign-out.
FocusedFlowScaffold {
    id: root
    objectName: "settings-screen"
    title: "Réglages"
    property AuthProvider auth: WalletApp.auth
    readonly property SettingsScreenState screenState: SettingsScreenState { auth: root.auth }
    Component.onCompleted: screenState.load()

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 0

            SettingsSection {
                title: "Vos préférences"
                subtitle: "Ces choix sont enregistrés sur votre compte."

                ProgressBar {
                    visible: root.screenState.loading
                    indeterminate: true
                    Layout.fillWidth: true
                    Layout.margins: 16
                }
                OperationStatusBanner {
                    objectName: "settings-unavailable"
                    Layout.margins: 12
                    visible: !root.screenState.loading && !root.screenState.loaded && root.screenState.errorText.length > 0
                    title: "Préférences indisponibles"
                    message: root.screenState.errorText
                    tone: OperationFeedbackTone.Error
                    retryable: true
                    onRetry: root.screenState.load()
                    Layout.fillWidth: true
                }
                ColumnLayout {
                    visible: root.screenState.loaded
                    spacing: 6
                    Layout.fillWidth: true
                    Layout.margins: 16
                    ZorvaneComboBox {
                        objectName: "settings-currency"
                        label: "Devise préférée"
                        Layout.fillWidth: true
                        enabled: !root.screenState.saving
                        model: root.screenState.currencyChoices
                        textRole: "label"
                        valueRole: "value"
                        currentIndex: indexOfValue(root.screenState.currency)
                        onActivated: root.screenState.currency = currentValue
                    }
                    Label {
                        text: "Les comptes USD et CDF gardent chacun leur solde."
                        color: ZorvaneTheme.palette.textSecondary
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    ZorvaneComboBox {
                        objectName: "settings-language"
                        label: "Langue des notifications"
                        Layout.fillWidth: true
                        enabled: !root.screenState.saving
                        model: root.screenState.languageChoices
                        textRole: "label"
                        valueRole: "value"
                        currentIndex: indexOfValue(root.screenState.language)
                        onActivated: root.screenState.language = currentValue
                    }
                    Label {
                        text: "Ce choix concerne les messages, pas la langue des menus."
                        color: ZorvaneTheme.palette.textSecondary
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    OperationStatusBanner {
                        visible: root.screenState.errorText.length > 0
                        title: "Enregistrement impossible"
                        message: root.screenState.errorText
                        tone: OperationFeedbackTone.Error
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "settings-save"
                        text: root.screenState.saving ? "Enregistrement…" : "Enregistrer les préférences"
                        iconName: "check"
                        busy: root.screenState.saving
                        enabled: root.screenState.canSave
                        Layout.fillWidth: true
                        onClicked: root.screenState.save()
                    }
                }
                SettingsLink {
                    iconName: "tune"
                    title: "Apparence"
                    subtitle: "Police, motif de fond et présentation du profil sur cet appareil"
                    onClicked: WidgetNavigator.push("/settings/appearance")
                }
                SettingsLink {
                    iconName: "notifications"
                    title: "Notifications dans Zorvane"
                    subtitle: "Choisir les alertes de votre boîte de réception"
                    onClicked: WidgetNavigator.push("/settings/notifications")
                }
            }

            SettingsSection {
                title: "Protéger votre compte"
                SettingsLink {
                    objectName: "settings-security"
                    iconName: "shield"
                    title: "Sécurité du compte"
                    subtitle: "Mot de passe, code PIN, biométrie et sessions"
                    onClicked: WidgetNavigator.push("/settings/security")
                }
            }

            SettingsSection {
                title: "Comprendre et obtenir de l’aide"
                SettingsLink {
                    iconName: "lock_outline"
                    title: "Confidentialité et données"
                    subtitle: "Comprendre les informations utilisées par Zorvane"
                    onClicked: WidgetNavigator.push("/privacy")
                }
                SettingsLink {
                    iconName: "help"
                    title: "Aide et assistance"
                    subtitle: "Retrouver un parcours ou résoudre un problème"
                    onClicked: WidgetNavigator.push("/help-support")
                }
            }

            SettingsSection {
                title: "Sur cet appareil"
                SettingsLink {
                    objectName: "settings-logout"
                    iconName: "logout"
                    destructive: true
                    enabled: !root.screenState.signingOut
                    title: root.screenState.signingOut ? "Déconnexion…" : "Se déconnecter"
                    subtitle: "Terminer votre session sur cet appareil"
                    onClicked: confirm.ask("Se déconnecter ?",
                                           "Vous devrez saisir votre e-mail et votre mot de passe pour revenir sur cet appareil.",
                                           "Se déconnecter")
                }
            }
        }
    }

    ConfirmAccountActionDialog {
        id: confirm
        onAnswered: (confirmed) => { if (confirmed) root.screenState.logout() }
    }

    Label {
        objectName: "settings-notice"
        visible: text.length > 0
        textFormat: Text.PlainText
        text: root.screenState.noticeText
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 16
        padding: 12
        color: ZorvaneTheme.palette.surface
        background: Rectangle { color: ZorvaneTheme.palette.textPrimary; radius: 8 }
    }
}
