import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The published account number with its copy and QR actions.
ProfilePanel {
    id: root
    property var profile: ({})
    signal copyRequested(string number)
    signal qrRequested(string number, string reference)
    Label { text: "Mon compte Zorvane"; color: ZorvaneTheme.palette.textSecondary; font.pixelSize: 12 }
    TextEdit {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        objectName: "profile-account-number"
        text: root.profile.formattedAccount || "Numéro indisponible"
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        font.family: "monospace"
        font.pixelSize: 22
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    Flow {
        visible: root.profile.hasAccount === true
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton {
            objectName: "profile-copy-account"
            text: "Copier le numéro"
            iconName: "content_copy"
            variant: ZorvaneButton.Outlined
            onClicked: root.copyRequested(root.profile.accountNumber)
        }
        ZorvaneButton {
            objectName: "profile-account-qr"
            text: "Mon code QR"
            iconName: "qr_code"
            variant: ZorvaneButton.Outlined
            enabled: root.profile.hasQr === true
            onClicked: root.qrRequested(root.profile.accountNumber, root.profile.qrReference)
        }
    }
    ProfileNote {
        objectName: "profile-qr-unavailable"
        visible: root.profile.hasAccount === true && root.profile.hasQr !== true
        text: "Le QR de ce compte est indisponible. Actualisez la page."
    }
}
