import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Contacts

// Typing an invitation code: the service names whose invitation it is,
// then the contact request is sent.
ContactDialog {
    id: root
    property BeneficiariesScreenState screenState
    readonly property ContactInviteCodeDialogState dialogState: ContactInviteCodeDialogState {
        actor: root.screenState ? root.screenState.codeDialogActor : ""
        generation: root.screenState ? root.screenState.codeDialogGeneration : -1
        onSent: root.finish(true)
    }
    property bool finished: false

    function finish(sent) {
        if (finished)
            return
        finished = true
        dialogState.close()
        close()
        screenState.codeDialogClosed(sent)
    }

    objectName: "contact-invite-code-dialog"
    title: dialogState.sessionCurrent ? dialogState.title : "Saisir un code"
    onRejected: finish(false)

    ColumnLayout {
        width: parent.width
        spacing: 10
        Label {
            objectName: "invite-code-dialog-session-notice"
            visible: !root.dialogState.sessionCurrent
            text: "Rouvrez cette invitation depuis votre session active."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            visible: codeField.visible
            text: "Code d’invitation"
            font: ZorvaneTheme.text.caption.font
            color: ZorvaneTheme.palette.textSecondary
        }
        ZorvaneTextField {
            id: codeField
            objectName: "invite-code-field"
            visible: root.dialogState.sessionCurrent && !root.dialogState.hasPreview
            enabled: !root.dialogState.busy
            placeholderText: "K7MT-4R9X"
            inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
            font.letterSpacing: 2
            font.pixelSize: 18
            Layout.fillWidth: true
            Accessible.name: "Code d’invitation"
            // The formatter decides the text and the caret of every edit.
            onTextEdited: {
                const value = root.dialogState.edit(text, cursorPosition, cursorPosition, inputMethodComposing)
                if (text !== value.text)
                    text = value.text
                cursorPosition = value.selectionEnd
            }
            onCursorPositionChanged: if (text === root.dialogState.code) root.dialogState.setSelection(cursorPosition, cursorPosition)
            onAccepted: root.dialogState.verify()
        }
        Label {
            objectName: "invite-owner-name"
            visible: root.dialogState.sessionCurrent && root.dialogState.hasPreview
            text: root.dialogState.ownerName
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.h3.font
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            visible: root.dialogState.sessionCurrent && root.dialogState.hasPreview
            text: "Vérifiez le nom. Cette personne devra accepter votre demande."
            font: ZorvaneTheme.text.bodySmall.font
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ProgressBar {
            visible: root.dialogState.busy
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            objectName: "invite-code-error"
            visible: root.dialogState.sessionCurrent && root.dialogState.errorText.length > 0
            text: root.dialogState.errorText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    buttons: [
        ZorvaneButton {
            objectName: "invite-code-submit"
            variant: ZorvaneButton.Filled
            visible: root.dialogState.sessionCurrent
            text: root.dialogState.mainLabel
            enabled: root.dialogState.canSubmit
            onClicked: root.dialogState.verify()
        },
        ZorvaneButton {
            variant: ZorvaneButton.Outlined
            visible: root.dialogState.sessionCurrent && root.dialogState.hasPreview
            text: "Modifier le code"
            enabled: !root.dialogState.busy
            onClicked: root.dialogState.editCode()
        },
        ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Fermer"; onClicked: root.reject() }
    ]
}
