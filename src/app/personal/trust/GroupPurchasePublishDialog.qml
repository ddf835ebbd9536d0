import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// "Publier dans Découvrir ?": what a published campaign shows to everyone;
// `confirmed` once "Publier" is chosen.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "group-purchase-publish"
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    signal confirmed()

    title: "Publier dans Découvrir ?"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(400, (parent ? parent.width : 400) - 32)
    padding: 20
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
            text: "Le titre et la date de cet achat groupé seront consultables publiquement. Vous pourrez retirer la publication à tout moment."
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.preferredWidth: root.availableWidth
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            ZorvaneButton {
                objectName: "group-purchase-publish-cancel"
                text: "Annuler"
                variant: ZorvaneButton.Text
                onClicked: root.close()
            }
            ZorvaneButton {
                objectName: "group-purchase-publish-confirm"
                text: "Publier"
                onClicked: {
                    root.close()
                    root.confirmed()
                }
            }
        }
    }
}
