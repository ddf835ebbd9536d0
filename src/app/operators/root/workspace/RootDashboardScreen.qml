import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// "Tableau de bord": the home of the root workspace. A status band for the
// dashboard answer, then eight tabs: six sections of links into the root
// tools, the compact statistics and the recent operations. Everything comes
// from the root holder's one dashboard answer.
RootScaffold {
    id: root
    objectName: "root-dashboard-screen"
    title: "Tableau de bord"
    eyebrow: "ROOT"

    readonly property RootDashboardScreenState screenState: RootDashboardScreenState {}

    actions: [
        Component {
            ContextualInfoButton {
                objectName: "root-home-help"
                title: "Votre espace de supervision"
                message: "Parcourez les raccourcis par rubrique ou ouvrez Outils pour rechercher un écran. Les "
                    + "statistiques et activités récentes indiquent les données disponibles du serveur."
                color: ZorvaneTheme.palette.icon
                size: 22
            }
        },
        Component {
            ZorvaneIconButton {
                objectName: "root-home-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser"
                enabled: !root.screenState.loading
                onClicked: root.screenState.load()
            }
        }
    ]

    Component.onCompleted: root.screenState.start()

    // The first load, after the first frame, while the page is shown.
    Timer {
        interval: 0
        running: true
        onTriggered: if (root.visible) root.screenState.load()
    }

    ColumnLayout {
        width: parent.width
        spacing: 8

        // Compact (the header row only) when less than 380 of height is left.
        RootZorvaneServicesShortcuts {
            compact: root.height - 120 < 380
            Layout.fillWidth: true
            Layout.preferredHeight: compact ? 58 : 110
        }

        ProgressBar {
            objectName: "root-home-loading"
            visible: root.screenState.band === "loading"
            indeterminate: true
            implicitHeight: 12
            Layout.fillWidth: true
        }

        RootPanel {
            objectName: "root-home-band"
            visible: root.screenState.band === "unavailable" || root.screenState.band === "stale"
            padding: 8
            Layout.fillWidth: true
            implicitHeight: Math.max(64, bandRow.implicitHeight + 2 * padding)
            RowLayout {
                id: bandRow
                width: parent.width
                spacing: 8
                ZorvaneIcon {
                    name: "info"
                    color: ZorvaneTheme.palette.warning
                    size: 20
                }
                Label {
                    text: root.screenState.bandText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.warning
                    Layout.fillWidth: true
                }
                ZorvaneIconButton {
                    objectName: "root-home-retry"
                    iconName: "refresh"
                    toolTipText: "Réessayer les indicateurs"
                    enabled: !root.screenState.loading
                    onClicked: root.screenState.load()
                }
            }
        }

        ZorvaneSectionTabs {
            objectName: "root-home-tabs"
            scrolling: true
            values: root.screenState.tabs
            selected: root.screenState.tabs[root.screenState.currentTab]
            keyOf: value => "root-home-tab-" + root.screenState.tabs.indexOf(value)
            onTabSelected: value => root.screenState.currentTab = root.screenState.tabs.indexOf(value)
            Layout.fillWidth: true
        }

        // Only the tab shown is built: the home stays under every page of
        // the root workspace, and its eight tabs built at once were most of
        // what it held (about 9 000 objects). The column is as tall as the
        // tab shown (a stack layout took the tallest height any tab had had:
        // an empty band under the short tabs once the statistics were seen).
        ColumnLayout {
            objectName: "root-home-pages"
            spacing: 0
            Layout.fillWidth: true

            Repeater {
                model: 6
                delegate: Loader {
                    id: hubPage
                    required property int index
                    active: index === root.screenState.currentTab
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: RootWorkspaceHub {
                        section: root.screenState.tabs[hubPage.index]
                        links: root.screenState.sectionLinks(section)
                        epoch: root.screenState.epoch
                    }
                }
            }

            Loader {
                active: root.screenState.currentTab === 6
                visible: active
                Layout.fillWidth: true
                sourceComponent: RootCompactStatistics {
                    tiles: root.screenState.statistics
                    dailyActivity: root.screenState.dailyActivity
                    statisticsAvailable: root.screenState.opens("/root/platform-statistics")
                }
            }

            Loader {
                active: root.screenState.currentTab === 7
                visible: active
                Layout.fillWidth: true
                sourceComponent: RootRecentOperations {
                    operations: root.screenState.recent
                    emptyText: root.screenState.recentEmptyText
                }
            }
        }

        Item { implicitHeight: 12 }
    }
}
