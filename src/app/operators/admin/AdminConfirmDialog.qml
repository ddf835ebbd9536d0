import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Admin

// The confirmation of an admin change: the subject (selectable, so an
// e-mail or an id can be copied), the change line in bold, its
// consequence; "Annuler" or the confirm button. Closing it any other way
// is a refusal.
AdminDialog {
    id: root
    objectName: "admin-confirm-dialog"
    backgroundName: "admin-confirm-background"
    property AdminPrompt prompt: null

    PopupFollower { popup: root; shown: root.prompt !== null && root.prompt.open }
    width: parent ? Math.min(440, parent.width - 32) : 440
    title: prompt ? prompt.title : ""
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onClosed: if (prompt && prompt.open) prompt.dismiss()

    ZorvaneDialogScroll {
        anchors.fill: parent
        implicitHeight: Math.min(content.implicitHeight, 320)
        ColumnLayout {
            id: content
            width: parent.width
            spacing: 12
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "admin-confirm-subject"
                text: root.prompt ? root.prompt.subject : ""
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                color: ZorvaneTheme.palette.textPrimary
                selectionColor: ZorvaneTheme.palette.primary
                font.pixelSize: 14
                Layout.fillWidth: true
            }
            Label {
                objectName: "admin-confirm-change"
                text: root.prompt ? root.prompt.change : ""
                textFormat: Text.PlainText
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                text: root.prompt ? root.prompt.consequence : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
    }

    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            objectName: "admin-confirm-accept"
            variant: ZorvaneButton.Filled
            text: root.prompt ? root.prompt.confirmLabel : "Confirmer"
            onClicked: if (root.prompt) root.prompt.accept("")
        }
        ZorvaneButton {
            objectName: "admin-confirm-cancel"
            variant: ZorvaneButton.Text
            text: "Annuler"
            onClicked: if (root.prompt) root.prompt.dismiss()
        }
    }
}
