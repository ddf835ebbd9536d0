import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Personnel

// The proposal of an assignment of a professional identity to a partner
// bank or a cabine, or of a change of an existing one; a second root
// approves it in "Double validation".
ZorvaneDialogSheet {
    id: dialog
    objectName: "root-personnel-assignment-editor"
    parent: Overlay.overlay
    // true: held for a second root; false: the service needed no change.
    signal done(bool heldForSecondRoot)
    readonly property RootPersonnelAssignmentEditorState editorState: RootPersonnelAssignmentEditorState {
        onFinished: (held) => { dialog.shown = false; dialog.done(held) }
    }
    readonly property var editor: editorState
    title: editor.title
    closePolicy: editor.busy ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    onDismissed: dialog.shown = false

    // A drop-down over [{key, label}] that shows its value only when it is
    // one of the keys.
    component Selector: ZorvaneComboBox {
        id: selector
        property string value: ""
        signal chosen(string key)
        textRole: "label"
        valueRole: "key"
        enabled: !dialog.editor.busy
        Layout.fillWidth: true
        function sync() { selector.currentIndex = selector.indexOfValue(selector.value) }
        onValueChanged: sync()
        onModelChanged: sync()
        Component.onCompleted: sync()
        onActivated: { selector.chosen(selector.currentValue); sync() }
    }

    Label {
        objectName: "root-assignment-session-changed"
        visible: !dialog.editor.usable
        text: "La session Root a changé."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }

    ColumnLayout {
        visible: dialog.editor.usable
        spacing: 10
        Layout.fillWidth: true
        Layout.preferredWidth: 500

        Label {
            text: dialog.editor.identityLabel
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            text: "Un autre Root approuve la proposition dans Double validation."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }

        // The structure: fixed for a change, searched for a new assignment.
        Label {
            visible: dialog.editor.existing
            text: dialog.editor.entityName
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneSearchField {
            objectName: "root-assignment-search"
            visible: !dialog.editor.existing
            enabled: !dialog.editor.busy
            placeholderText: dialog.editor.bank ? "Rechercher une banque" : "Rechercher une cabine"
            Accessible.name: placeholderText
            searchTooltip: "Rechercher la structure"
            limit: 100
            text: dialog.editor.searchText
            onEdited: (value) => dialog.editor.searchText = value
            onSearchRequested: dialog.editor.lookup(0)
            onClearRequested: { dialog.editor.searchText = ""; dialog.editor.lookup(0) }
            Layout.fillWidth: true
        }
        ProgressBar {
            visible: !dialog.editor.existing && dialog.editor.structuresLoading
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            visible: !dialog.editor.existing && !dialog.editor.structuresLoading
                     && (dialog.editor.structuresFailed || dialog.editor.structureOptions.length === 0)
            text: dialog.editor.structuresFailed ? "Recherche indisponible. Réessayez."
                                                 : "Aucune structure disponible sur cette page."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Selector {
            objectName: "root-assignment-structure"
            visible: !dialog.editor.existing && !dialog.editor.structuresLoading && !dialog.editor.structuresFailed
                     && dialog.editor.structureOptions.length > 0
            label: dialog.editor.bank ? "Banque partenaire" : "Cabine Zorvane"
            model: dialog.editor.structureOptions
            value: dialog.editor.entity
            onChosen: (key) => dialog.editor.chooseEntity(key)
        }
        RowLayout {
            visible: dialog.editor.paging
            spacing: 8
            ZorvaneButton {
                objectName: "root-assignment-previous"
                text: "Page précédente"
                variant: ZorvaneButton.Text
                enabled: dialog.editor.canPrevious
                onClicked: dialog.editor.previousPage()
            }
            ZorvaneButton {
                objectName: "root-assignment-next"
                text: "Page suivante"
                variant: ZorvaneButton.Text
                enabled: dialog.editor.canNext
                onClicked: dialog.editor.nextPage()
            }
        }

        RowLayout {
            visible: dialog.editor.existing
            spacing: 8
            Layout.fillWidth: true
            Label {
                text: "Affectation active"
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneSwitch {
                objectName: "root-assignment-active"
                checked: dialog.editor.enabled
                enabled: dialog.editor.canEnable
                onToggled: { dialog.editor.setEnabled(checked); checked = Qt.binding(() => dialog.editor.enabled) }
            }
        }

        ColumnLayout {
            visible: dialog.editor.enabled && dialog.editor.mayAssign
            spacing: 10
            Layout.fillWidth: true
            Selector {
                objectName: "root-assignment-role"
                label: "Fonction dans la structure"
                model: dialog.editor.roleOptions
                value: dialog.editor.role
                onChosen: (key) => dialog.editor.chooseRole(key)
            }
            ProgressBar {
                visible: dialog.editor.bank && dialog.editor.entity.length > 0 && dialog.editor.branchesLoading
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                visible: dialog.editor.bank && dialog.editor.entity.length > 0 && dialog.editor.branchesFailed
                text: "Les guichets sont indisponibles."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "root-assignment-branches-retry"
                visible: dialog.editor.bank && dialog.editor.entity.length > 0 && dialog.editor.branchesFailed
                text: "Réessayer les guichets"
                variant: ZorvaneButton.Text
                enabled: !dialog.editor.busy
                onClicked: dialog.editor.retryBranches()
            }
            Selector {
                objectName: "root-assignment-branch"
                visible: dialog.editor.bank && dialog.editor.entity.length > 0 && !dialog.editor.branchesLoading
                         && !dialog.editor.branchesFailed
                label: "Guichet"
                model: dialog.editor.branchOptions
                value: dialog.editor.branch
                onChosen: (key) => dialog.editor.chooseBranch(key)
            }
            Selector {
                objectName: "root-assignment-desk"
                visible: dialog.editor.bank
                label: "Type de guichet"
                model: dialog.editor.deskOptions
                value: dialog.editor.desk
                onChosen: (key) => dialog.editor.chooseDesk(key)
            }
        }

        ZorvaneTextField {
            objectName: "root-assignment-reason"
            label: "Motif de la proposition"
            maximumLength: 250
            enabled: !dialog.editor.busy
            text: dialog.editor.reason
            onTextEdited: dialog.editor.reason = text
            Layout.fillWidth: true
        }
        Label {
            objectName: "root-assignment-error"
            visible: dialog.editor.error.length > 0
            text: dialog.editor.error
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.topMargin: 6
        Item { Layout.fillWidth: true }
        ZorvaneButton {
            objectName: "root-assignment-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: !dialog.editor.busy
            onClicked: dialog.shown = false
        }
        ZorvaneButton {
            objectName: "root-assignment-submit"
            text: dialog.editor.busy ? "Envoi…" : "Soumettre la proposition"
            enabled: dialog.editor.canSubmit
            onClicked: dialog.editor.submit()
        }
    }
}
