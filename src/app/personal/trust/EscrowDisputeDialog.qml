import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// "Ouvrir un litige": the reason sent with the dispute; `submitted` with
// the escrow and the trimmed reason.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "escrow-dispute-dialog"
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    property string escrowId: ""
    property string reason: ""
    signal submitted(string escrowId, string reason)

    title: "Ouvrir un litige"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    padding: 20
    onAboutToShow: {
        reasonField.text = ""
        root.reason = ""
    }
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
        wrapMode: Text.Wrap
    }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            text: "Les fonds resteront en séquestre pendant l’examen."
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.preferredWidth: root.availableWidth
        }
        ZorvaneTextArea {
            id: reasonField
            objectName: "escrow-dispute-reason"
            label: "Motif du litige"
            minimumLines: 2
            maximumLines: 4
            onTextChanged: {
                if (text.length > 500)
                    text = text.slice(0, 500)
                root.reason = text.trim()
            }
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            ZorvaneButton {
                objectName: "escrow-dispute-close"
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: root.close()
            }
            ZorvaneButton {
                objectName: "escrow-dispute-send"
                text: "Transmettre le litige"
                enabled: root.reason.length > 0
                onClicked: {
                    const reason = root.reason
                    root.close()
                    root.submitted(root.escrowId, reason)
                }
            }
        }
    }
}
