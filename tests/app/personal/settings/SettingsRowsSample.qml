// Rows of every kind, for the settings rows test.
import QtQuick
import QtQuick.Layouts
import Zorvane.Settings
import Zorvane.Theme
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    ColumnLayout {
        x: 16; y: 16
        width: parent.width - 32
        spacing: 0
        SettingsSection {
            objectName: "one-row"
            title: "Une ligne"
            subtitle: "   "
            SettingsLink { objectName: "active-link"; iconName: "shield"; title: "Sécurité du compte"; subtitle: "Mot de passe et PIN"; onClicked: tapped = true; property bool tapped: false }
        }
        SettingsSection {
            objectName: "three-rows"
            title: "Trois lignes"
            subtitle: "Une explication derrière le bouton."
            SettingsLink { iconName: "devices"; title: "Sessions"; subtitle: "Vos appareils" }
            SettingsLink { objectName: "inert-link"; iconName: "lock"; title: "Verrouiller maintenant"; subtitle: "Créez d’abord un code PIN Zorvane"; enabled: false }
            SettingsLink { iconName: "logout"; title: "Se déconnecter"; subtitle: "Terminer la session"; destructive: true }
        }
        SettingsSection {
            title: "Nous écrire"
            SettingsExternalLink { objectName: "mail-link"; iconName: "mail"; label: "Écrire à l’assistance"; uri: "mailto:aide@zorvane.cd?subject=Aide" }
            SettingsExternalLink { objectName: "web-link"; label: "Site officiel Zorvane"; uri: "https://www.zorvane.cd/securite-assistance/" }
        }
    }
}
