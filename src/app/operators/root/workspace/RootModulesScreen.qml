import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// "Tous les outils": every root tool under the catalog's tabs, with a
// search kept across tabs and each tool's live indicator. A row opens its
// tool over this page: back comes here again, search and tab kept.
RootScaffold {
    id: root
    objectName: "root-modules-screen"
    title: "Tous les outils"
    eyebrow: "ROOT"

    readonly property RootModulesScreenState screenState: RootModulesScreenState {
        onSearchCleared: search.text = ""
    }
    // What a section or card reads in the moment between its entry going
    // and its repeater taking it away.
    readonly property var noSection: ({ heading: false, category: "", description: "", rows: [] })
    readonly property var noTool: ({
        label: "", route: "", icon: "", description: "", available: false, hasIndicators: false,
        unavailable: false, refreshing: false, stale: false, retrySource: "", count: "", countsText: ""
    })

    actions: [
        Component {
            ContextualInfoButton {
                objectName: "root-tools-help"
                title: "Tous les outils"
                message: "Recherchez un outil puis choisissez sa rubrique, ou glissez entre les pages. La recherche reste "
                    + "conservée lorsque vous changez de rubrique. Une donnée non chargée ou indisponible ne devient "
                    + "jamais un compteur zéro. Les aides de chaque outil expliquent son rôle avant de l’ouvrir."
                color: ZorvaneTheme.palette.icon
                size: 22
            }
        },
        Component {
            ZorvaneIconButton {
                objectName: "root-tools-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser les indicateurs"
                enabled: !root.screenState.loading
                onClicked: root.screenState.load()
            }
        }
    ]

    // The search takes the keys as the catalog opens: a tool's name typed,
    // Return leads to its card (the first one the search leaves), Return
    // again opens it; back from it lands on that card again.
    readonly property Item initialFocus: search

    // The first tool the page shows that opens, or null.
    function firstTool(item) {
        const children = item.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            if (child.objectName.startsWith("root-tool-/") && child.enabled)
                return child
            const inner = root.firstTool(child)
            if (inner)
                return inner
        }
        return null
    }

    Component.onCompleted: root.screenState.start()

    // The first load, after the first frame, while the page is shown.
    Timer {
        interval: 0
        running: true
        onTriggered: if (root.visible) root.screenState.load()
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        ZorvaneSearchField {
            id: search
            objectName: "root-tools-search"
            placeholderText: "Rechercher un outil…"
            Layout.fillWidth: true
            onEdited: value => root.screenState.query = value
            // Submitted, the field lets the keys go to the first tool found.
            onSearchRequested: {
                const tool = root.firstTool(sections)
                if (tool)
                    tool.forceActiveFocus(Qt.TabFocusReason)
                else
                    focus = false
            }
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

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Label {
                objectName: "root-tools-count"
                text: root.screenState.countText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
            }
            BusyIndicator {
                visible: root.screenState.loading
                running: visible
                implicitWidth: 18
                implicitHeight: 18
            }
            ContextualInfoButton {
                objectName: "root-tools-failures"
                visible: root.screenState.hasFailures
                title: "Indicateurs indisponibles"
                message: "Certains outils restent accessibles mais leurs indicateurs n’ont pas pu être actualisés. Les "
                    + "valeurs connues sont signalées ; utilisez leur action Réessayer les indicateurs."
                color: ZorvaneTheme.palette.warning
            }
            Item { Layout.fillWidth: true }
        }

        ProgressBar {
            objectName: "root-tools-loading"
            visible: root.screenState.firstLoad
            indeterminate: true
            implicitHeight: 4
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
                        objectName: "root-tools-search-all"
                        text: "Rechercher dans tous les outils"
                        onClicked: root.screenState.category = "Tout"
                    }
                    ZorvaneButton {
                        visible: root.screenState.query.length > 0
                        text: "Effacer la recherche"
                        variant: ZorvaneButton.Outlined
                        onClicked: {
                            search.text = ""
                            root.screenState.query = ""
                        }
                    }
                }
            }
        }

        // Positioners rather than layouts around the repeaters. The
        // repeaters count the sections and their rows, and each section and
        // card reads its own entry again when an indicator answers: the
        // cards stay, where a repeater over the list itself built all of
        // them anew at every answer of the thirteen sources (a few hundred
        // megabytes of objects waiting for deletion in a software-rendered
        // window).
        Column {
            id: sections
            objectName: "root-tools-sections"
            spacing: 12
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.sections.length
                delegate: Column {
                    id: section
                    required property int index
                    readonly property var entry: root.screenState.sections[index] ?? root.noSection
                    width: parent ? parent.width : 0
                    spacing: 8

                    InfoSectionHeading {
                        visible: section.entry.heading
                        width: section.width
                        title: section.entry.category
                        text: section.entry.description
                    }

                    RootPanel {
                        objectName: "root-tools-section"
                        padding: 10
                        width: section.width
                        implicitHeight: rows.implicitHeight + 2 * padding
                        Column {
                            id: rows
                            width: parent.width
                            // The catalog stays under every tool opened from it:
                            // its cards are built as they come into view.
                            Repeater {
                                model: section.entry.rows.length
                                delegate: ZorvaneLazyRow {
                                    id: slot
                                    required property int index
                                    width: rows.width
                                    placeholderHeight: 53
                                    row: Component {
                                        RootModuleCard {
                                            tool: section.entry.rows[slot.index] ?? root.noTool
                                            onRetryRequested: source => root.screenState.retry(source)
                                        }
                                    }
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
