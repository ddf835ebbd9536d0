import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootAudit

// "Droits Admin": one panel per admin-space capability, opened to show
// which operator roles hold it; every chip is saved the moment it changes.
RootScaffold {
    id: root
    objectName: "root-admin-permissions-screen"
    title: "Droits Admin"
    eyebrow: "ROOT"

    readonly property RootAdminPermissionsScreenState screenState: RootAdminPermissionsScreenState {}

    Component.onCompleted: root.screenState.load()

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-admin-permissions-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser les droits"
                enabled: !root.screenState.loading && !root.screenState.anySaving
                onClicked: root.screenState.load()
            }
        }
    ]

    ColumnLayout {
        width: parent.width
        spacing: 12

        OperationStatusBanner {
            objectName: "root-admin-permissions-loading"
            visible: root.screenState.loading
            title: "Chargement"
            message: "Synchronisation des droits admin..."
            tone: OperationFeedbackTone.Pending
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            objectName: "root-admin-permissions-message"
            visible: root.screenState.message.length > 0
            title: "Information"
            message: root.screenState.message
            tone: OperationFeedbackTone.Warning
            retryable: true
            onRetry: root.screenState.load()
            Layout.fillWidth: true
        }

        RootPanel {
            objectName: "root-admin-permissions-intro"
            Layout.fillWidth: true
            implicitHeight: intro.implicitHeight + 2 * padding
            RowLayout {
                id: intro
                width: parent.width
                spacing: 12
                ZorvaneIcon {
                    name: "admin_panel_settings"
                    size: 28
                    color: ZorvaneTheme.palette.primary
                    Layout.alignment: Qt.AlignTop
                }
                ColumnLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    Label {
                        text: "Accès par fonction"
                        textFormat: Text.PlainText
                        font.bold: true
                        font.pixelSize: 16
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "Ouvrez une fonction pour régler chaque rôle. Enregistrement immédiat."
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
            }
        }

        Repeater {
            model: root.screenState.capabilities
            delegate: RootPanel {
                id: row
                required property var modelData
                objectName: "root-permission-" + modelData.key
                padding: 8
                Layout.fillWidth: true
                implicitHeight: entry.implicitHeight + 2 * padding
                CollapsibleEntry {
                    id: entry
                    width: parent.width
                    external: true
                    expanded: root.screenState.revision >= 0 && root.screenState.isExpanded(row.modelData.key)
                    title: row.modelData.label
                    subtitle: root.screenState.revision >= 0 ? root.screenState.subtitle(row.modelData.key) : ""
                    onToggled: root.screenState.setExpanded(row.modelData.key, !expanded)

                    Label {
                        text: row.modelData.description
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        Layout.bottomMargin: 4
                        Repeater {
                            model: root.screenState.roles
                            delegate: ChoiceChip {
                                required property var modelData
                                objectName: "root-permission-" + row.modelData.key + "-" + modelData.name
                                text: modelData.label
                                circleMarks: true
                                selected: root.screenState.revision >= 0
                                          && root.screenState.granted(modelData.name, row.modelData.key)
                                enabled: root.screenState.revision >= 0 && !root.screenState.loading
                                         && !root.screenState.isSaving(modelData.name, row.modelData.key)
                                onClicked: root.screenState.toggle(modelData.name, row.modelData.key, !selected)
                            }
                        }
                    }
                }
            }
        }
    }
}
