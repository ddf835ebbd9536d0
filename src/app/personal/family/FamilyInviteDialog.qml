import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Family

// The owner identifies the person to invite by their account number; only
// an identified holder can go on to the invitation.
FamilyDialog {
    id: root
    objectName: "family-invite-dialog"
    property FamilyInviteState form: null
    readonly property bool live: form !== null && form.current
    readonly property bool looking: form !== null && form.lookingUp

    wanted: form !== null && form.open
    title: form ? form.title : ""
    width: Math.min(500, (parent ? parent.width : 500) - 24)
    closePolicy: looking ? Popup.NoAutoClose : Popup.CloseOnEscape
    onDismissed: if (form) form.close()

    contentItem: ZorvaneDialogScroll {
        implicitWidth: 460
        implicitHeight: Math.min(body.implicitHeight, 520)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 12

            Label {
                visible: !root.live
                text: "Rouvrez le foyer depuis votre session."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "family-invite-reference"
                visible: root.live
                enabled: !root.looking
                label: "Compte Zorvane du membre"
                maximumLength: 15
                inputMethodHints: Qt.ImhDigitsOnly
                text: root.form ? root.form.reference : ""
                onTextEdited: root.form.reference = text
                onAccepted: root.form.lookup()
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "family-invite-lookup"
                visible: root.live
                text: "Identifier le membre"
                variant: ZorvaneButton.Text
                enabled: !root.looking
                busy: root.looking
                onClicked: root.form.lookup()
            }
            Label {
                objectName: "family-invite-participant"
                visible: root.live && root.form.identified
                text: root.form ? root.form.participantText : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                visible: root.live
                text: "Ce compte identifie la personne invitée. Elle devra accepter avec son PIN ; chaque future demande indiquera ensuite son propre compte Money destinataire fixé."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                objectName: "family-invite-error"
                visible: root.live && text.length > 0
                text: root.form ? root.form.errorText : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            objectName: "family-invite-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            enabled: !root.looking
            onClicked: root.form.close()
        }
        ZorvaneButton {
            objectName: "family-invite-submit"
            text: "Vérifier l’invitation"
            variant: ZorvaneButton.Filled
            enabled: root.live && !root.looking && root.form.identified
            onClicked: root.form.submit()
        }
    }
}
