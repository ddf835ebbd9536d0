import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Settings
import Zorvane.Transfers
import Zorvane.Support

// Which data the application uses, the one privacy setting of the QR scan
// photo, and the screens where the user manages his data.
FocusedFlowScaffold {
    id: root
    objectName: "privacy-screen"
    // The contact addresses of the deployment.
    readonly property HelpSupportScreenState channels: HelpSupportScreenState {}

    title: "Confidentialité et données"
    maxWidth: 760
    showContextBanners: true

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            ZorvaneLabel {
                text: "Comprendre vos données"
                textStyle: "h2"
                colorRole: "textPrimary"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Layout.fillWidth: true
            }
            Label {
                text: "Retrouvez les informations utilisées dans Zorvane et les écrans qui vous permettent de les gérer."
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.bottomMargin: 8
            }

            SettingsSection {
                title: "Votre photo pendant un scan QR"
                QrPhotoVisibilitySetting {
                    Layout.fillWidth: true
                    Layout.margins: 16
                }
            }
            SettingsSection {
                title: "Vos informations personnelles"
                subtitle: "Votre profil regroupe votre identité, vos coordonnées et les documents que vous avez transmis pour la vérification du compte."
                SettingsLink {
                    iconName: "badge"
                    title: "Consulter mes informations"
                    subtitle: "Vérifier vos coordonnées et compléter votre identité"
                    onClicked: WidgetNavigator.push("/profile/details")
                }
            }
            SettingsSection {
                title: "Vos comptes et opérations"
                subtitle: "Les soldes, références et historiques permettent de suivre les opérations de votre portefeuille."
                SettingsLink {
                    iconName: "receipt_long"
                    title: "Consulter mon historique"
                    subtitle: "Retrouver le détail de vos opérations"
                    onClicked: WidgetNavigator.push("/transactions")
                }
            }
            SettingsSection {
                title: "Protection de votre accès"
                subtitle: "Gérez votre mot de passe, votre PIN et vos sessions depuis la sécurité du compte. La vérification biométrique utilise le système de votre appareil."
                SettingsLink {
                    iconName: "lock"
                    title: "Gérer la sécurité"
                    subtitle: "Choisir vos protections et reconnaître vos appareils"
                    onClicked: WidgetNavigator.push("/settings/security")
                }
            }
            SettingsSection {
                title: "Vos notifications"
                subtitle: "La boîte Zorvane reçoit les informations de votre compte via l’API Zorvane et s’actualise lorsque vous utilisez l’application. Vous pouvez choisir les catégories à recevoir."
                SettingsLink {
                    iconName: "notifications"
                    title: "Choisir mes notifications"
                    subtitle: "Opérations, sécurité, messages et autres alertes"
                    onClicked: WidgetNavigator.push("/settings/notifications")
                }
            }
            SettingsSection {
                title: "Une question sur vos données ?"
                SettingsExternalLink {
                    iconName: "mail"
                    label: "Écrire au service confidentialité"
                    uri: root.channels.privacyMail
                }
                SettingsLink {
                    iconName: "help"
                    title: "Ouvrir l’aide"
                    subtitle: "Retrouver les parcours utiles et le site officiel Zorvane"
                    onClicked: WidgetNavigator.push("/help-support")
                }
            }
        }
    }
}
