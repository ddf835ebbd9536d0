import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One field handed back exactly as typed: an event's link ("Ouvrir un
// événement") or, with `agent`, the account number of a check-in agent.
// "Coller" puts the clipboard's plain text in the field.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "ticket-link-dialog"
    property bool agent: false
    // Reads the clipboard's plain text (the screen state's).
    property var clipboardText: function () { return "" }
    signal textChosen(string text)

    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    title: root.agent ? "Autoriser un agent de contrôle" : "Ouvrir un événement"
    modal: true
    width: Math.min(420, (Overlay.overlay ? Overlay.overlay.width : 420) - 32)
    anchors.centerIn: Overlay.overlay
    padding: 20
    onOpened: { field.text = ""; field.forceActiveFocus() }

    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        textFormat: Text.PlainText
        text: root.title
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 20
        bottomPadding: 0
    }

    contentItem: ColumnLayout {
        spacing: 12
        ZorvaneTextField {
            id: field
            objectName: "ticket-link-field"
            label: root.agent ? "Numéro de compte Zorvane de l’agent" : "Lien de l’événement Zorvane"
            onAccepted: root.accept()
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            layoutDirection: Qt.RightToLeft
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "ticket-link-confirm"
                text: root.agent ? "Continuer vers le PIN" : "Ouvrir"
                onClicked: root.accept()
            }
            ZorvaneButton {
                objectName: "ticket-link-paste"
                text: "Coller"
                iconName: "content_paste"
                variant: ZorvaneButton.Tonal
                onClicked: field.text = root.clipboardText()
            }
            ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.reject() }
        }
    }
    onAccepted: root.textChosen(field.text)
}
