import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Profile

// The account tab: the account number, its state, the account's pages and
// the settings of the session (settings, security, appearance,
// notifications, lock, sign-out).
ColumnLayout {
    id: root
    required property ProfilePageState screenState
    readonly property var profile: screenState.profile
    readonly property bool rootUser: screenState.isRoot
    signal lockRequested()
    signal signOutRequested()
    signal qrRequested(string number, string reference)
    objectName: "profile-account-content"
    spacing: 14
    Layout.fillWidth: true

    ProfilePanel {
        ProfileSectionHeading { title: "Mon compte Zorvane"; subtitle: root.profile.roleLabel || "" }
        Rectangle {
            visible: root.profile.wallet === true
            color: ZorvaneTheme.palette.primaryContainer
            radius: 12
            implicitHeight: numberRow.implicitHeight + 20
            Layout.fillWidth: true
            RowLayout {
                id: numberRow
                x: 12
                y: 10
                width: parent.width - 24
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "profile-account-number"
                    text: root.profile.formattedAccount || ""
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    font.family: "monospace"
                    font.bold: true
                    font.pixelSize: 18
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                ZorvaneToolButton {
                    objectName: "profile-account-copy"
                    visible: root.profile.hasAccount === true
                    contentItem: ZorvaneIcon { name: "content_copy"; color: ZorvaneTheme.palette.primary }
                    ToolTip.visible: hovered
                    ToolTip.text: "Copier le numéro"
                    Accessible.name: "Copier le numéro"
                    onClicked: root.screenState.copyAccount(root.profile.accountNumber)
                }
                ZorvaneToolButton {
                    objectName: "profile-account-qr-open"
                    visible: root.profile.hasQr === true
                    contentItem: ZorvaneIcon { name: "qr_code_2"; color: ZorvaneTheme.palette.primary }
                    ToolTip.visible: hovered
                    ToolTip.text: "Mon code QR"
                    Accessible.name: "Mon code QR"
                    onClicked: root.qrRequested(root.profile.accountNumber, root.profile.qrReference)
                }
            }
        }
        ProfileNote { visible: root.profile.wallet !== true; text: "Ce profil ne dispose pas d’un portefeuille personnel." }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ProfileChip {
                visible: (root.profile.activeChip || "").length > 0
                text: root.profile.activeChip || ""
                tone: root.profile.activeTone || "success"
            }
            ProfileChip {
                visible: root.profile.showVerificationChip === true
                text: root.profile.verificationTitle || ""
                tone: root.profile.verificationTone || "neutral"
            }
        }
    }
    ZorvaneButton {
        objectName: "profile-change-account-tier"
        visible: root.profile.canChangeTier === true
        text: "Changer de niveau"
        iconName: "upgrade"
        onClicked: root.screenState.open("/account-rules?section=migration")
    }
    ProfilePanel {
        padding: 0
        Repeater {
            model: [
                { shown: root.profile.wallet === true, icon: "account_balance_wallet", route: "/profile/account",
                  title: root.rootUser ? "Informations du compte" : "Compte et vérification",
                  subtitle: root.rootUser ? "Niveau et limites" : "Documents, niveau et limites" },
                { shown: true, icon: "security", route: "/settings/security", title: "Sécurité du compte", subtitle: "Mot de passe, PIN et accès" },
                { shown: true, icon: "verified_user", route: "/kyc", title: "Vérification d’identité", subtitle: "Soumettre vos justificatifs" },
                { shown: root.profile.wallet === true, icon: "credit_card", route: "/payment-cards", title: "Historique des cartes bancaires", subtitle: "Anciennes cartes uniquement" }
            ]
            ProfileLink {
                required property var modelData
                visible: modelData.shown
                // The last row shown has no divider under it.
                last: modelData.route === (root.profile.wallet === true ? "/payment-cards" : "/kyc")
                objectName: "profile-account-" + modelData.route
                iconName: modelData.icon
                title: modelData.title
                subtitle: modelData.subtitle
                onClicked: root.screenState.open(modelData.route)
            }
        }
    }
    ProfileSectionHeading { title: "Réglages et session" }
    ProfilePanel {
        objectName: "profile-session-entries"
        padding: 0
        Repeater {
            model: [
                { icon: "settings", route: "/settings", title: "Réglages", subtitle: "Devise, langue et préférences" },
                { icon: "palette", route: "/settings/appearance", title: "Apparence", subtitle: "Thème, couleurs et en-tête" },
                { icon: "notifications", route: "/settings/notifications", title: "Notifications", subtitle: "Les messages que vous recevez" }
            ]
            ProfileLink {
                required property var modelData
                objectName: "profile-entry-" + modelData.route
                iconName: modelData.icon
                title: modelData.title
                subtitle: modelData.subtitle
                onClicked: root.screenState.open(modelData.route)
            }
        }
        ProfileLink {
            objectName: "profile-entry-lock"
            iconName: "lock"
            title: "Verrouiller maintenant"
            subtitle: "Votre PIN vous sera demandé pour revenir"
            onClicked: root.lockRequested()
        }
        ProfileLink {
            objectName: "profile-entry-sign-out"
            iconName: "logout"
            title: "Déconnexion"
            subtitle: "Quitter la session sur cet appareil"
            last: true
            onClicked: root.signOutRequested()
        }
    }
}
