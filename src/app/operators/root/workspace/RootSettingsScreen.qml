import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// "Paramètres système": the settings catalogue by theme. Operational
// settings the service lets root change are edited in place and saved
// together; every other one, simulation references included, is shown
// read-only. Reloading or opening a configuration space with pending edits
// asks first, and so does the back button.
RootScaffold {
    id: root
    objectName: "root-settings-screen"
    title: "Paramètres système"
    eyebrow: "ROOT"

    readonly property RootSettingsScreenState screenState: RootSettingsScreenState {
        onTransientMessage: (text, role) => {
            message.text = text
            message.role = role
        }
    }
    // What the discard dialog does once confirmed: "reload", "back" or a route.
    property string pendingAction: ""

    // With edits pending, the back button asks before leaving.
    handlesBack: root.screenState.pendingCount > 0 || root.screenState.saving
    onBackRequested: root.confirmThen("back", "Quitter les paramètres ?", "Abandonner et quitter")

    function confirmThen(action, title, confirmLabel) {
        if (root.screenState.saving || discardDialog.shown)
            return
        if (root.screenState.pendingCount === 0) {
            root.run(action)
            return
        }
        root.pendingAction = action
        discardDialog.title = title
        confirmButton.text = confirmLabel
        discardDialog.shown = true
    }

    function run(action) {
        if (action === "reload")
            root.screenState.load()
        else if (action === "back") {
            root.screenState.discard()
            WidgetNavigator.back("/root/modules")
        } else {
            root.screenState.discard()
            WidgetNavigator.push(action)
        }
    }

    Component.onCompleted: root.screenState.load()

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-settings-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser les paramètres"
                enabled: !root.screenState.loading && !root.screenState.saving
                onClicked: root.confirmThen("reload", "Actualiser les paramètres ?", "Abandonner et actualiser")
            }
        }
    ]

    ZorvaneDialogSheet {
        id: discardDialog
        objectName: "root-settings-discard"
        onDismissed: shown = false
        Label {
            text: "Les modifications non enregistrées seront abandonnées."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                text: "Continuer à modifier"
                variant: ZorvaneButton.Outlined
                onClicked: discardDialog.shown = false
            }
            ZorvaneButton {
                id: confirmButton
                objectName: "root-settings-discard-confirm"
                onClicked: {
                    discardDialog.shown = false
                    root.run(root.pendingAction)
                }
            }
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        RootPanel {
            objectName: "root-settings-links"
            Layout.fillWidth: true
            implicitHeight: links.implicitHeight + 2 * padding
            ColumnLayout {
                id: links
                width: parent.width
                spacing: 8
                readonly property bool wide: width >= 620
                Label {
                    text: "Règles appliquées aux opérations"
                    font.bold: true
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: "Les barèmes, les taux de change et les plafonds se règlent dans Finance."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                GridLayout {
                    columns: links.wide ? 2 : 1
                    columnSpacing: 12
                    rowSpacing: 8
                    Layout.fillWidth: true
                    Repeater {
                        model: [
                            { label: "Frais, taux et limites", route: "/root/finance" },
                            { label: "Règles des agences", route: "/root/agency-rules" }
                        ]
                        delegate: ZorvaneButton {
                            required property var modelData
                            text: modelData.label
                            variant: ZorvaneButton.Outlined
                            enabled: !root.screenState.saving && root.screenState.opens(modelData.route)
                            Layout.fillWidth: true
                            onClicked: root.confirmThen(modelData.route, "Ouvrir cet espace ?", "Abandonner et ouvrir")
                        }
                    }
                }
            }
        }

        Label {
            id: message
            objectName: "root-settings-message"
            property string role: ""
            visible: text.length > 0
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: role === "success" ? ZorvaneTheme.palette.success
                 : role === "danger" ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.warning
            Layout.fillWidth: true
        }

        RootLoadingBox {
            visible: root.screenState.loading
            implicitHeight: 120
            Layout.fillWidth: true
        }

        RootPanel {
            objectName: "root-settings-error"
            visible: !root.screenState.loading && root.screenState.error.length > 0
            Layout.fillWidth: true
            implicitHeight: errorColumn.implicitHeight + 2 * padding
            ColumnLayout {
                id: errorColumn
                width: parent.width
                spacing: 8
                Label {
                    text: root.screenState.error
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    text: "Réessayer"
                    variant: ZorvaneButton.Outlined
                    onClicked: root.screenState.load()
                }
            }
        }

        RootPanel {
            objectName: "root-settings-empty"
            visible: root.screenState.empty
            Layout.fillWidth: true
            implicitHeight: emptyColumn.implicitHeight + 2 * padding
            ColumnLayout {
                id: emptyColumn
                width: parent.width
                spacing: 8
                Label {
                    text: "Catalogue de simulation indisponible"
                    font.bold: true
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: "Le serveur ne fournit aucune référence de simulation. Les règles appliquées aux opérations "
                        + "se consultent dans les espaces ci-dessus."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    text: "Actualiser le catalogue"
                    variant: ZorvaneButton.Outlined
                    onClicked: root.screenState.load()
                }
            }
        }

        RootPanel {
            objectName: "root-settings-notice"
            visible: !root.screenState.loading && !root.screenState.error && root.screenState.catalogueNotice.length > 0
            Layout.fillWidth: true
            implicitHeight: noticeColumn.implicitHeight + 2 * padding
            ColumnLayout {
                id: noticeColumn
                width: parent.width
                spacing: 4
                Label {
                    text: "Catalogue de simulation"
                    font.bold: true
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.catalogueNotice
                    delegate: Label {
                        required property string modelData
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
            }
        }

        RootPanel {
            objectName: "root-settings-save-bar"
            visible: !root.screenState.loading && !root.screenState.error && root.screenState.hasEditable
            Layout.fillWidth: true
            implicitHeight: saveRow.implicitHeight + 2 * padding
            RowLayout {
                id: saveRow
                width: parent.width
                spacing: 8
                Label {
                    text: root.screenState.saveBarText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "root-settings-save"
                    text: root.screenState.saving ? "Enregistrement…" : "Enregistrer"
                    iconName: "save"
                    busy: root.screenState.saving
                    enabled: !root.screenState.saving && root.screenState.pendingCount > 0
                    onClicked: root.screenState.save()
                }
            }
        }

        Repeater {
            model: root.screenState.loading || root.screenState.error ? [] : root.screenState.groups
            delegate: RootSettingsGroup {
                required property var modelData
                group: modelData
                saving: root.screenState.saving
                settingsState: root.screenState
                onEdited: (key, value) => root.screenState.edit(key, value)
                Layout.fillWidth: true
            }
        }

        Item { implicitHeight: 12 }
    }
}
