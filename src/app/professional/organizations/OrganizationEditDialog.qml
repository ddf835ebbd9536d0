import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// "Modifier organisation": the base fields, then the profile fields.
Popup {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Modifier organisation" }
    focus: true
    objectName: "organization-edit-dialog"
    property var fields: []
    signal saved(var fields)

    function openWith(list) {
        fields = list
        open()
    }

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 32, 480) : 480
    height: parent ? Math.min(implicitHeight, parent.height - 48) : implicitHeight
    padding: 20
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    contentItem: ColumnLayout {
        spacing: 10
        Label {
            text: "Modifier organisation"
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        ScrollView {
            id: scroller
            clip: true
            contentWidth: availableWidth
            implicitHeight: Math.min(form.implicitHeight, 480)
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                id: form
                width: scroller.availableWidth
                spacing: 8
                Repeater {
                    id: inputs
                    model: root.fields
                    delegate: ColumnLayout {
                        required property var modelData
                        required property int index
                        property alias value: input.text
                        spacing: 6
                        Layout.fillWidth: true
                        Rectangle {
                            visible: modelData.profile && (index === 0 || !root.fields[index - 1].profile)
                            color: ZorvaneTheme.palette.border
                            implicitHeight: 1
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: modelData.profile && (index === 0 || !root.fields[index - 1].profile)
                            text: "Profil specifique"
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                        }
                        ZorvaneTextField {
                            id: input
                            objectName: "organization-edit-" + modelData.key
                            label: modelData.label
                            text: modelData.text
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.close() }
            ZorvaneButton {
                objectName: "organization-edit-save"
                text: "Enregistrer"
                onClicked: {
                    const out = []
                    for (let i = 0; i < inputs.count; ++i) {
                        const item = inputs.itemAt(i)
                        const field = root.fields[i]
                        out.push({ key: field.key, profile: field.profile, text: item ? item.value : field.text })
                    }
                    root.close()
                    root.saved(out)
                }
            }
        }
    }
}
