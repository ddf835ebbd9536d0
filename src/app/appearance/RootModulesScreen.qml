import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// "Tous les outils": the root workspace's tools that the modules declare,
// under the catalog's tabs, with a search kept across tabs. A row opens its
// tool in place of this page.
RootScaffold {
    id: root
    objectName: "root-modules-screen"
    title: "Tous les outils"
    eyebrow: "ROOT"

    readonly property RootModulesScreenState screenState: RootModulesScreenState {}

    actions: [
        Component {
            ContextualInfoButton {
                objectName: "root-tools-help"
                title: "Tous les outils"
                message: "Recherchez un outil puis choisissez sa rubrique. La recherche reste conservée lorsque vous "
                    + "changez de rubrique. Les aides de chaque outil expliquent son rôle avant de l’ouvrir."
                color: ZorvaneTheme.palette.icon
                size: 22
            }
        }
    ]

    ColumnLayout {
        width: parent.width
        spacing: 12

        ZorvaneSearchField {
            id: search
            objectName: "root-tools-search"
            placeholderText: "Rechercher un outil…"
            Layout.fillWidth: true
            onEdited: value => root.screenState.query = value
            onSearchRequested: focus = false
            onClearRequested: root.screenState.query = ""
        }

        ZorvaneSectionTabs {
            objectName: "root-tools-tabs"
            scrolling: true
            values: root.screenState.tabs
            selected: root.screenState.category
            keyOf: value => "root-tools-tab-" + root.screenState.tabs.indexOf(value)
            onTabSelected: value => root.screenState.category = value
            Layout.fillWidth: true
        }

        Label {
            objectName: "root-tools-count"
            text: root.screenState.countText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }

        RootPanel {
            objectName: "root-tools-empty"
            visible: root.screenState.empty
            Layout.fillWidth: true
            implicitHeight: emptyColumn.implicitHeight + 2 * padding
            ColumnLayout {
                id: emptyColumn
                width: parent.width
                spacing: 8
                Label {
                    text: "Aucun outil trouvé."
                    font.bold: true
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        visible: root.screenState.category !== "Tout"
                        text: "Rechercher dans tous les outils"
                        onClicked: root.screenState.category = "Tout"
                    }
                    ZorvaneButton {
                        visible: root.screenState.query.length > 0
                        text: "Effacer la recherche"
                        onClicked: {
                            search.text = ""
                            root.screenState.query = ""
                        }
                    }
                }
            }
        }

        Repeater {
            model: root.screenState.sections
            delegate: ColumnLayout {
                id: section
                required property var modelData
                spacing: 8
                Layout.fillWidth: true

                InfoSectionHeading {
                    visible: section.modelData.heading
                    title: section.modelData.category
                    text: section.modelData.description
                }

                RootPanel {
                    objectName: "root-tools-section"
                    padding: 6
                    Layout.fillWidth: true
                    implicitHeight: rows.implicitHeight + 2 * padding
                    ColumnLayout {
                        id: rows
                        width: parent.width
                        spacing: 0
                        Repeater {
                            model: section.modelData.rows
                            delegate: RowLayout {
                                id: row
                                required property var modelData
                                spacing: 0
                                Layout.fillWidth: true
                                SheetEntry {
                                    objectName: "root-tool-" + row.modelData.route
                                    text: row.modelData.label
                                    iconName: row.modelData.icon
                                    iconColor: ZorvaneTheme.palette.primary
                                    trailing: "chevron_right"
                                    Layout.fillWidth: true
                                    onClicked: WidgetNavigator.go(row.modelData.route)
                                }
                                ContextualInfoButton {
                                    title: row.modelData.label
                                    message: row.modelData.description
                                }
                            }
                        }
                    }
                }
            }
        }

        Item { implicitHeight: 12 }
    }
}
