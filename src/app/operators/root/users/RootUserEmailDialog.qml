import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Admin
import Zorvane.RootUsers

// "Modifier l’adresse e-mail": the new address, checked when saved.
ZorvaneDialogSheet {
    id: root
    objectName: "root-user-email-dialog"
    property AdminPrompt prompt: null
    property RootUserDetailScreenState screenState: null
    parent: Overlay.overlay
    shown: prompt !== null && prompt.open
    title: shown ? prompt.title : ""
    onDismissed: prompt.dismiss()
    onShownChanged: if (shown) { emailField.text = prompt.subject; emailField.errorText = "" }

    Label {
        text: root.shown ? root.prompt.consequence : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        id: emailField
        objectName: "root-user-email-field"
        label: "Nouvelle adresse e-mail"
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
        Layout.fillWidth: true
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.prompt.dismiss() }
        ZorvaneButton {
            objectName: "root-user-email-save"
            text: "Enregistrer"
            onClicked: {
                emailField.errorText = root.screenState.emailError(emailField.text)
                if (emailField.errorText.length === 0)
                    root.prompt.accept(emailField.text.trim().toLowerCase())
            }
        }
    }
}
