import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.RootUsers

// "Domicile pour les scrutins": the user's residence for votes and the
// proposal to verify it, or to withdraw its verification, that a second
// root decides.
ZorvaneDialogSheet {
    id: root
    objectName: "root-vote-residence-dialog"
    property RootVoteResidenceState residence: null
    parent: Overlay.overlay
    shown: residence !== null
    title: "Domicile pour les scrutins"
    closePolicy: Popup.NoAutoClose
    onShownChanged: if (shown) reasonField.text = ""

    BusyIndicator { visible: root.residence !== null && root.residence.loading; running: visible }
    Label {
        objectName: "root-vote-residence-place"
        visible: root.residence !== null && root.residence.loaded
        text: root.residence ? root.residence.placeText : ""
        textFormat: Text.PlainText
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
    }
    Label {
        visible: root.residence !== null && root.residence.loaded
        text: root.residence && root.residence.verified ? "Domicile vérifié" : "Domicile non vérifié"
        textFormat: Text.PlainText
        color: root.residence && root.residence.verified ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.warning
    }
    Label {
        visible: root.residence !== null && root.residence.pendingApproval
        text: "Une demande attend déjà la validation d’un autre Root."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        id: reasonField
        objectName: "root-vote-residence-reason"
        label: "Motif"
        enabled: root.residence !== null && !root.residence.sending
        Layout.fillWidth: true
    }
    Label {
        objectName: "root-vote-residence-error"
        visible: text.length > 0
        text: root.residence ? root.residence.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: root.residence !== null && !root.residence.sending
            onClicked: root.residence.cancel()
        }
        ZorvaneButton {
            objectName: "root-vote-residence-propose"
            text: root.residence && root.residence.verified ? "Proposer de retirer la vérification" : "Proposer la vérification"
            enabled: root.residence !== null && root.residence.loaded && !root.residence.sending
            onClicked: root.residence.propose(!root.residence.verified, reasonField.text)
        }
    }
}
