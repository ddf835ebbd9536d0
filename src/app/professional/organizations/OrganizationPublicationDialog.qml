import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations

// "Publication et paiements": public payments on or off, presence in the
// public directory, and the public contact details.
OrganizationDialog {
    id: root
    objectName: "organization-publication-dialog"
    required property OrganizationDetailScreenState screenState
    title: "Publication et paiements"

    onAboutToShow: {
        const settings = screenState.publicationSettings()
        payments.checked = settings.can_receive_payments === true
        listed.checked = settings.is_public_institution === true
        email.text = settings.contact_email || ""
        phone.text = settings.contact_phone || ""
        website.text = settings.website_url || ""
        logo.text = settings.logo_url || ""
    }

    ZorvaneSwitch { id: payments; objectName: "organization-publication-payments"; text: "Recevoir des paiements"; Layout.fillWidth: true }
    Label { text: "Active ou suspend les encaissements publics."; wrapMode: Text.Wrap; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
    ZorvaneSwitch { id: listed; objectName: "organization-publication-public"; text: "Apparaitre dans l espace public"; Layout.fillWidth: true }
    Label { text: "Visible apres validation ROOT et statut actif."; wrapMode: Text.Wrap; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
    ZorvaneTextField { id: email; label: "Email public"; inputMethodHints: Qt.ImhEmailCharactersOnly; Layout.fillWidth: true }
    ZorvaneTextField { id: phone; label: "Telephone public"; inputMethodHints: Qt.ImhDialableCharactersOnly; Layout.fillWidth: true }
    ZorvaneTextField { id: website; label: "Site web public"; inputMethodHints: Qt.ImhUrlCharactersOnly; Layout.fillWidth: true }
    ZorvaneTextField { id: logo; label: "Logo public URL"; inputMethodHints: Qt.ImhUrlCharactersOnly; Layout.fillWidth: true }

    buttons: [
        ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.close() },
        ZorvaneButton {
            objectName: "organization-publication-save"
            text: "Enregistrer"
            onClicked: {
                const settings = {
                    can_receive_payments: payments.checked,
                    is_public_institution: listed.checked,
                    contact_email: email.text,
                    contact_phone: phone.text,
                    website_url: website.text,
                    logo_url: logo.text
                }
                root.close()
                root.screenState.savePublication(settings)
            }
        }
    ]
}
