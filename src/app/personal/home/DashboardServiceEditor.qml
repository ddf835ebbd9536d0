import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Home

// The sheet that chooses and orders the priority tiles of the home page.
Popup {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Organiser vos services" }
    focus: true
    objectName: "dashboard-service-editor"
    property DashboardServiceEditorState editor: null
    signal saveRequested()

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 400
    height: parent ? parent.height * 0.9 : 600
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 0
    background: Rectangle {
        color: ZorvaneTheme.palette.surface
        radius: 20
        Rectangle {
            width: 40; height: 4; radius: 2
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            color: ZorvaneTheme.palette.border
        }
    }

    contentItem: ColumnLayout {
        spacing: 0
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: body.implicitHeight + 32
            clip: true
            ColumnLayout {
                id: body
                x: 20
                y: 24
                width: parent.width - 40
                spacing: 10
                Label {
                    text: "Organiser vos services"
                    color: ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 20
                    font.weight: Font.Bold
                }
                Label {
                    Layout.fillWidth: true
                    text: "Les services prioritaires apparaissent en premier sur votre accueil."
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "editor-count"
                    textFormat: Text.PlainText
                    text: root.editor ? root.editor.countText : ""
                    color: ZorvaneTheme.palette.textPrimary
                    font.weight: Font.Bold
                }
                Repeater {
                    model: root.editor ? root.editor.selectedRows : []
                    delegate: RowLayout {
                        required property var modelData
                        objectName: "editor-priority-" + modelData.id
                        Layout.fillWidth: true
                        spacing: 8
                        ZorvaneIcon { name: modelData.icon || ""; color: modelData.color || ZorvaneTheme.palette.primary; size: 22 }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: modelData.position + ". " + modelData.label
                            color: ZorvaneTheme.palette.textPrimary
                            elide: Text.ElideRight
                        }
                        ZorvaneToolButton {
                            objectName: "editor-up-" + modelData.id
                            enabled: !modelData.first
                            contentItem: Label { text: "↑"; color: ZorvaneTheme.palette.textPrimary; opacity: parent.enabled ? 1 : 0.35; font.pixelSize: 18; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                            ZorvaneToolTip {
                                visible: parent.hovered
                                text: "Monter " + modelData.label
                            }
                            Accessible.name: "Monter " + modelData.label
                            onClicked: root.editor.move(modelData.id, -1)
                        }
                        ZorvaneToolButton {
                            objectName: "editor-down-" + modelData.id
                            enabled: !modelData.last
                            contentItem: Label { text: "↓"; color: ZorvaneTheme.palette.textPrimary; opacity: parent.enabled ? 1 : 0.35; font.pixelSize: 18; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                            ZorvaneToolTip {
                                visible: parent.hovered
                                text: "Descendre " + modelData.label
                            }
                            Accessible.name: "Descendre " + modelData.label
                            onClicked: root.editor.move(modelData.id, 1)
                        }
                        ZorvaneToolButton {
                            objectName: "editor-remove-" + modelData.id
                            contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.danger; horizontalAlignment: Text.AlignHCenter }
                            ZorvaneToolTip {
                                visible: parent.hovered
                                text: "Retirer " + modelData.label + " des priorités"
                            }
                            Accessible.name: "Retirer " + modelData.label + " des priorités"
                            onClicked: root.editor.remove(modelData.id)
                        }
                    }
                }
                Label {
                    visible: root.editor !== null && root.editor.count === 0
                    text: "Aucun service prioritaire."
                    color: ZorvaneTheme.palette.textSecondary
                }
                Rectangle {
                    visible: others.count > 0
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: ZorvaneTheme.palette.border
                }
                Label {
                    visible: others.count > 0
                    text: "Autres services"
                    color: ZorvaneTheme.palette.textPrimary
                    font.weight: Font.Bold
                }
                Label {
                    objectName: "editor-full-hint"
                    visible: others.count > 0 && root.editor !== null && root.editor.full
                    Layout.fillWidth: true
                    text: "Retirez un service prioritaire pour en ajouter un autre."
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                }
                Repeater {
                    id: others
                    model: root.editor ? root.editor.otherRows : []
                    delegate: RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 8
                        ZorvaneIcon { name: modelData.icon || ""; color: modelData.color || ZorvaneTheme.palette.primary; size: 22 }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: modelData.label
                            color: ZorvaneTheme.palette.textPrimary
                            elide: Text.ElideRight
                        }
                        ZorvaneToolButton {
                            objectName: "editor-add-" + modelData.id
                            enabled: root.editor !== null && !root.editor.full
                            contentItem: Label { text: "+"; color: ZorvaneTheme.palette.primary; opacity: parent.enabled ? 1 : 0.35; font.pixelSize: 18; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                            ZorvaneToolTip {
                                visible: parent.hovered
                                text: "Ajouter " + modelData.label + " en priorité"
                            }
                            Accessible.name: "Ajouter " + modelData.label + " en priorité"
                            onClicked: root.editor.add(modelData.id)
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8
            Item { Layout.fillWidth: true }
            ZorvaneButton {
                objectName: "editor-restore"
                variant: ZorvaneButton.Text
                text: "Rétablir l’ordre par défaut"
                onClicked: root.editor.restoreDefaults()
            }
            ZorvaneButton {
                objectName: "editor-save"
                variant: ZorvaneButton.Filled
                text: "Enregistrer"
                onClicked: root.saveRequested()
            }
        }
    }
}
