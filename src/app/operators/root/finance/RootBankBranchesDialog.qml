import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.RootFinance

// "Guichets · <banque>": the branches with their address and state, and
// the editor of one; a change that took effect reloads the list.
FinanceDialogFrame {
    id: root
    objectName: "bank-branches-dialog"
    readonly property RootBankBranchesState branchesState: RootBankBranchesState {
        onCloseRequested: root.shown = false
    }

    title: branchesState.title
    frameWidth: 560
    closeOutside: true
    onDismissed: { root.shown = false; branchesState.dismiss() }

    function edit(index) {
        root.branchesState.bindEditor(branchEditor.editorState, index)
        branchEditor.shown = true
    }

    actions: [
        ZorvaneButton {
            objectName: "branches-add"
            text: "Ajouter"
            iconName: "add_location_alt"
            enabled: !root.branchesState.loading
            onClicked: root.edit(-1)
        },
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: { root.shown = false; root.branchesState.dismiss() }
        },
        ZorvaneButton {
            objectName: "branches-refresh"
            text: "Rafraîchir"
            variant: ZorvaneButton.Text
            enabled: !root.branchesState.loading
            onClicked: root.branchesState.load()
        }
    ]

    BranchEditorDialog {
        id: branchEditor
        onFinished: applied => { if (applied) root.branchesState.load() }
    }

    BusyIndicator {
        visible: root.branchesState.loading
        running: visible
        anchors.horizontalCenter: parent.horizontalCenter
    }
    Label {
        objectName: "branches-error"
        visible: !root.branchesState.loading && text.length > 0
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: root.branchesState.error
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.danger
    }
    Label {
        visible: !root.branchesState.loading && root.branchesState.error.length === 0 && root.branchesState.rows.length === 0
        width: parent.width
        text: "Aucun guichet renseigné."
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.textSecondary
    }
    Repeater {
        model: root.shown && !root.branchesState.loading && root.branchesState.error.length === 0 ? root.branchesState.rows : []
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            width: parent ? parent.width : 0
            implicitHeight: line.implicitHeight + 13
            Rectangle {
                visible: row.index > 0
                width: parent.width
                height: 1
                color: ZorvaneTheme.palette.border
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.edit(row.index)
            }
            RowLayout {
                id: line
                y: 6
                width: parent.width
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: row.modelData.address
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: row.modelData.state
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                    }
                }
                ZorvaneIconButton {
                    objectName: "branch-edit-" + row.index
                    iconName: "edit"
                    toolTipText: "Modifier ce guichet"
                    onClicked: root.edit(row.index)
                }
            }
        }
    }
}
