import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// "Choisir un modèle d’événement": the event templates with their icon;
// choosing one closes the dialog with its value.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "cagnottes-templates"
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    property var templates: []
    property double generation: 0
    signal chosen(string value)

    title: "Choisir un modèle d’événement"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, (parent ? parent.width : 360) - 32)
    height: implicitHeight
    padding: 8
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
        bottomPadding: 4
        wrapMode: Text.Wrap
    }

    contentItem: ColumnLayout {
        spacing: 0
        Repeater {
            model: root.templates
            delegate: ZorvaneItemDelegate {
                id: entry
                required property var modelData
                objectName: "cagnottes-template-" + modelData.value
                text: modelData.label
                Layout.fillWidth: true
                contentItem: RowLayout {
                    spacing: 16
                    ZorvaneIcon { name: entry.modelData.icon; color: ZorvaneTheme.palette.primary }
                    Label {
                        textFormat: Text.PlainText
                        text: entry.modelData.label
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                }
                onClicked: {
                    root.close()
                    root.chosen(entry.modelData.value)
                }
            }
        }
    }
}
