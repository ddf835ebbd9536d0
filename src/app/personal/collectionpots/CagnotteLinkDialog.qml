import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Cagnottes

// "Ouvrir une cagnotte": a shared link typed or pasted, handed back exactly
// as it stands.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "cagnotte-link-dialog"
    signal linkChosen(string text)

    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    title: "Ouvrir une cagnotte"
    modal: true
    width: Math.min(420, (Overlay.overlay ? Overlay.overlay.width : 420) - 32)
    anchors.centerIn: Overlay.overlay
    padding: 20
    onOpened: { linkState.text = ""; field.forceActiveFocus() }

    CagnotteLinkDialogState { id: linkState }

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
            objectName: "cagnotte-link-field"
            label: "Lien Zorvane de la cagnotte"
            placeholderText: "https://zorvane.cd/api/v1/public/cagnottes/…"
            text: linkState.text
            onTextEdited: linkState.text = text
            onAccepted: root.accept()
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            layoutDirection: Qt.RightToLeft
            Layout.fillWidth: true
            ZorvaneButton { objectName: "cagnotte-link-open"; text: "Ouvrir"; onClicked: root.accept() }
            ZorvaneButton {
                objectName: "cagnotte-link-paste"
                text: "Coller"
                iconName: "content_paste"
                variant: ZorvaneButton.Tonal
                onClicked: linkState.paste()
            }
            ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.reject() }
        }
    }
    onAccepted: root.linkChosen(linkState.text)
}
