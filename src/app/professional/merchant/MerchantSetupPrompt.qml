import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// Shown by the merchant pages in place of their content while the signed-in
// user has no merchant profile: register a commerce, or check again.
OperationSectionCard {
    id: root
    objectName: "merchant-setup-prompt"
    signal registerRequested()
    signal retryRequested()

    ColumnLayout {
        width: parent.width
        spacing: 10
        ZorvaneIcon {
            name: "storefront"
            size: 36
            color: ZorvaneTheme.palette.primary
        }
        Label {
            text: "Préparer mon commerce"
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Accessible.role: Accessible.Heading
            Layout.fillWidth: true
        }
        Label {
            text: "Enregistrez votre commerce pour encaisser des paiements et configurer vos intégrations. Votre compte utilisateur conserve son rôle."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "merchant-setup-register"
                text: "Enregistrer mon commerce"
                iconName: "add_business"
                onClicked: root.registerRequested()
            }
            ZorvaneButton {
                objectName: "merchant-setup-retry"
                text: "Vérifier à nouveau"
                iconName: "refresh"
                variant: ZorvaneButton.Text
                onClicked: root.retryRequested()
            }
        }
    }
}
