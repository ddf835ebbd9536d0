import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Contacts

// A new invitation code to pass on, shown only while its session lasts.
ContactDialog {
    id: root
    property BeneficiariesScreenState screenState
    objectName: "invite-code-share-dialog"
    title: "Votre code d’invitation"
    onRejected: screenState.closeInviteShare()

    ColumnLayout {
        width: parent.width
        spacing: 10
        ZorvaneSecretText {
            objectName: "invite-code-text"
            visible: root.screenState.inviteShareCurrent
            caption: "Code d’invitation"
            text: root.screenState.inviteCode
            font.family: ZorvaneTheme.text.body.font.family
            font.pixelSize: 32
            font.letterSpacing: 2
            Layout.alignment: Qt.AlignHCenter
            onCopyRequested: root.screenState.copyInviteCode()
        }
        Label {
            visible: root.screenState.inviteShareCurrent
            text: "Valable 30 minutes et utilisable une seule fois."
            font: ZorvaneTheme.text.body.font
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            visible: root.screenState.inviteShareCurrent
            text: "Envoyez le code par WhatsApp ou SMS, ou dictez-le. La personne le saisit dans Contacts → Saisir Code."
            font: ZorvaneTheme.text.bodySmall.font
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "invite-code-copied"
            visible: root.screenState.inviteShareCurrent && root.screenState.inviteCopied
            text: "Code copié"
            font: ZorvaneTheme.text.bodySmall.font
            color: ZorvaneTheme.palette.success
        }
        Label {
            objectName: "invite-code-session-notice"
            visible: !root.screenState.inviteShareCurrent
            text: "Rouvrez cette invitation depuis votre session active."
            font: ZorvaneTheme.text.body.font
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    buttons: [
        ZorvaneButton {
            objectName: "invite-code-copy"
            variant: ZorvaneButton.Filled
            visible: root.screenState.inviteShareCurrent
            text: "Copier le code"
            iconName: "content_copy"
            onClicked: root.screenState.copyInviteCode()
        },
        ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Fermer"; onClicked: root.reject() }
    ]
}
