import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The profile could not be read: the reason and a retry.
ColumnLayout {
    id: root
    signal retry()
    objectName: "profile-load-error"
    spacing: 12
    ZorvaneIcon { name: "cloud_off"; size: 40; color: ZorvaneTheme.palette.textSecondary; Layout.alignment: Qt.AlignHCenter }
    Label { text: "Profil indisponible"; font.pixelSize: 18; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.alignment: Qt.AlignHCenter }
    Label {
        text: "Vos informations n’ont pas pu être chargées. Vérifiez votre connexion puis réessayez."
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
        Layout.maximumWidth: 420
        Layout.alignment: Qt.AlignHCenter
    }
    ZorvaneButton { objectName: "profile-load-retry"; text: "Réessayer"; iconName: "refresh"; variant: ZorvaneButton.Outlined; onClicked: root.retry(); Layout.alignment: Qt.AlignHCenter }
}
