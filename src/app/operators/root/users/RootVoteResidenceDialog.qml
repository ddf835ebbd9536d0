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
    readonly property bool current: residence !== null && residence.sessionCurrent
    readonly property bool busy: residence !== null && (residence.loading || residence.sending)
    parent: Overlay.overlay
    shown: residence !== null
    title: "Domicile pour les scrutins"
    width: shown && parent ? Math.min(480, parent.width - 32) : 480
    closePolicy: root.busy && root.current ? Popup.NoAutoClose : Popup.CloseOnEscape
    onShownChanged: if (shown) reasonField.text = ""
    onDismissed: if (root.residence) root.residence.cancel()

    Label {
        objectName: "root-vote-residence-stale"
        visible: root.residence !== null && !root.current
        text: "La session a changé. Rouvrez le dossier."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    Label {
        objectName: "root-vote-residence-place"
        visible: root.current && root.residence.loaded
        text: root.residence ? root.residence.placeText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    Label {
        objectName: "root-vote-residence-status"
        visible: root.current && root.residence.loaded
        text: root.residence ? root.residence.statusText : ""
        textFormat: Text.PlainText
        color: root.residence && root.residence.verified ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.warning
    }
    Label {
        visible: root.current && root.residence.loaded && root.residence.pendingApproval
        text: "Une demande attend déjà la validation d’un autre Root."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Label {
        visible: reasonField.visible
        text: "Vérifiez le justificatif de domicile avant de proposer une vérification. Un autre Root devra valider la demande."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        id: reasonField
        objectName: "root-vote-residence-reason"
        visible: root.current && (root.residence.canVerify || root.residence.canWithdraw)
        label: "Motif de la proposition"
        maximumLength: 500
        errorText: root.residence ? root.residence.reasonError : ""
        enabled: !root.busy
        Layout.fillWidth: true
    }
    Label {
        objectName: "root-vote-residence-error"
        visible: root.current && text.length > 0
        text: root.residence ? root.residence.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    ProgressBar {
        visible: root.current && root.busy
        indeterminate: true
        Layout.fillWidth: true
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton {
            objectName: "root-vote-residence-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: !(root.busy && root.current)
            onClicked: root.residence.cancel()
        }
        ZorvaneButton {
            objectName: "root-vote-residence-refresh"
            visible: root.current && root.residence.error.length > 0
            text: "Actualiser"
            variant: ZorvaneButton.Outlined
            enabled: !root.busy
            onClicked: root.residence.reload()
        }
        ZorvaneButton {
            objectName: "root-vote-residence-withdraw"
            visible: root.current && root.residence.canWithdraw
            text: "Proposer le retrait"
            variant: ZorvaneButton.Outlined
            enabled: !root.busy
            onClicked: root.residence.propose(false, reasonField.text)
        }
        ZorvaneButton {
            objectName: "root-vote-residence-propose"
            visible: root.current && root.residence.canVerify
            text: "Proposer la vérification"
            enabled: !root.busy
            onClicked: root.residence.propose(true, reasonField.text)
        }
    }
}
