import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootFinance

// "Finance": the fee rules, the exchange rates, the limits and the fees
// collected, one tab each, from one read; the add and edit buttons open
// the editors, whose saves reload the page.
RootScaffold {
    id: root
    objectName: "root-finance-screen"
    title: "Finance"
    eyebrow: "ROOT"

    readonly property RootFinanceScreenState screenState: RootFinanceScreenState {}

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "finance-refresh"
                iconName: "refresh"
                toolTipText: "Rafraîchir"
                enabled: !root.screenState.loading
                onClicked: root.screenState.load()
            }
        }
    ]

    function openEditor(kind, index) {
        root.screenState.bindEditor(editor.editorState, kind, index)
        editor.shown = true
    }

    RootFinanceEditorDialog {
        id: editor
        onSaved: message => root.screenState.saved(message)
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        RootPanel {
            implicitHeight: tabs.implicitHeight + 2 * padding
            Layout.fillWidth: true
            ZorvaneSectionTabs {
                id: tabs
                width: parent.width
                values: [0, 1, 2, 3]
                selected: root.screenState.tab
                labelOf: value => ["Frais", "Taux", "Limites", "Revenus"][value]
                keyOf: value => ["finance-tab-fees", "finance-tab-rates", "finance-tab-limits", "finance-tab-revenue"][value]
                onTabSelected: value => root.screenState.tab = value
            }
        }

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Label {
                objectName: "finance-count"
                text: root.screenState.countText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "finance-add"
                visible: root.screenState.addLabel.length > 0
                text: root.screenState.addLabel
                iconName: "add"
                enabled: !root.screenState.loading
                onClicked: root.openEditor(root.screenState.addKind(), -1)
            }
        }

        OperationStatusBanner {
            objectName: "finance-notice"
            visible: root.screenState.notice.length > 0
            title: "Finance"
            message: root.screenState.notice
            tone: OperationFeedbackTone.Success
            Layout.fillWidth: true
        }

        RootPanel {
            objectName: "finance-error"
            visible: root.screenState.errorText.length > 0
            implicitHeight: errorRow.implicitHeight + 2 * padding
            Layout.fillWidth: true
            RowLayout {
                id: errorRow
                width: parent.width
                spacing: 10
                ZorvaneIcon {
                    name: "error"
                    color: ZorvaneTheme.palette.danger
                }
                Label {
                    text: root.screenState.errorText
                    textFormat: Text.PlainText
                    font.bold: true
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
        }

        BusyIndicator {
            visible: root.screenState.loading
            running: visible
            Material.accent: ZorvaneTheme.palette.accent
            Layout.alignment: Qt.AlignHCenter
        }

        RootPanel {
            objectName: "finance-empty"
            visible: !root.screenState.loading && root.screenState.cards.length === 0
            implicitHeight: emptyColumn.implicitHeight + 2 * padding
            Layout.fillWidth: true
            ColumnLayout {
                id: emptyColumn
                width: parent.width
                spacing: 8
                ZorvaneIcon {
                    name: "inbox"
                    size: 32
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: root.screenState.emptyText
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }

        Repeater {
            model: root.screenState.loading ? [] : root.screenState.cards
            delegate: FinanceCard {
                required property var modelData
                required property int index
                card: modelData
                editName: "finance-edit-" + index
                onEditRequested: root.openEditor(root.screenState.addKind(), index)
                Layout.fillWidth: true
            }
        }
    }
}
