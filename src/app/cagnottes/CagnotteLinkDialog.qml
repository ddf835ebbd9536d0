import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// "Ouvrir une cagnotte": a shared link typed or pasted.
Dialog {
    id: root
    signal linkChosen(string text)

    title: "Ouvrir une cagnotte"
    modal: true
    width: 360
    anchors.centerIn: Overlay.overlay
    onOpened: { field.text = ""; field.forceActiveFocus() }

    contentItem: ColumnLayout {
        spacing: 12
        ZorvaneTextField {
            id: field
            objectName: "cagnotte-link-field"
            label: "Lien de la cagnotte"
            placeholderText: "https://zorvane.cd/…"
            Layout.fillWidth: true
            onAccepted: root.accept()
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.reject() }
            ZorvaneButton { objectName: "cagnotte-link-open"; text: "Ouvrir"; onClicked: root.accept() }
        }
    }
    onAccepted: root.linkChosen(field.text)
}
