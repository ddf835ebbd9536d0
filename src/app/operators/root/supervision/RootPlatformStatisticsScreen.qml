import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootSupervision

// "Statistiques globales": the platform's figures of a chosen period in
// five tabs; a failed period keeps its last snapshot, marked.
RootScaffold {
    id: root
    objectName: "root-platform-statistics-screen"
    title: "Statistiques globales"
    eyebrow: "ROOT"

    readonly property RootPlatformStatisticsScreenState screenState: RootPlatformStatisticsScreenState {}

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "platform-statistics-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser les statistiques globales"
                enabled: !root.screenState.loading
                onClicked: root.screenState.refresh()
            }
        }
    ]

    Label {
        objectName: "platform-statistics-refused"
        visible: !root.screenState.allowed
        text: "Cet espace est réservé aux Root actifs."
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        width: parent.width
        topPadding: 48
    }

    ColumnLayout {
        visible: root.screenState.allowed
        width: parent.width
        spacing: 12

        Flow {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: [{ key: "hour", label: "Dernière heure" }, { key: "day", label: "Aujourd’hui" },
                        { key: "week", label: "Cette semaine" }, { key: "month", label: "Ce mois" },
                        { key: "year", label: "Cette année" }, { key: "all", label: "Global" }]
                delegate: ChoiceChip {
                    required property var modelData
                    objectName: "platform-period-" + modelData.key
                    text: modelData.label
                    selected: root.screenState.period === modelData.key
                    onClicked: root.screenState.selectPeriod(modelData.key)
                }
            }
        }

        RowLayout {
            spacing: 4
            Layout.fillWidth: true
            Label {
                objectName: "platform-statistics-status"
                textFormat: Text.PlainText
                text: root.screenState.statusLine
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ContextualInfoButton {
                title: "Périodes et mesures"
                text: "Dernière heure : les 60 dernières minutes. Les autres périodes commencent à minuit à Kinshasa ; la semaine commence le lundi. Global couvre l’historique financier disponible. Les soldes et les effectifs sont des instantanés actuels ; les opérations et inscriptions suivent la période choisie. Les présences et téléchargements ne sont mesurés que depuis le début du suivi. Un tiret signifie que la donnée est indisponible."
            }
        }

        ProgressBar {
            visible: root.screenState.loading
            indeterminate: true
            implicitHeight: 2
            Layout.fillWidth: true
        }

        Flickable {
            contentWidth: tabRow.implicitWidth
            implicitHeight: tabRow.implicitHeight
            clip: true
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Row {
                id: tabRow
                spacing: 8
                Repeater {
                    model: ["Vue d’ensemble", "Opérations", "Fonds", "Fréquentation", "Services et contrôles"]
                    delegate: ChoiceChip {
                        required property string modelData
                        required property int index
                        objectName: "platform-tab-" + index
                        text: modelData
                        selected: root.screenState.tab === index
                        onClicked: root.screenState.selectTab(index)
                    }
                }
            }
        }

        RootPanel {
            objectName: "platform-statistics-failed"
            visible: root.screenState.failed
            implicitHeight: failedColumn.implicitHeight + 2 * padding
            Layout.fillWidth: true
            ColumnLayout {
                id: failedColumn
                width: parent.width
                spacing: 8
                Label {
                    textFormat: Text.PlainText
                    text: root.screenState.failedTitle
                    font.bold: true
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.warning
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "platform-statistics-retry"
                    text: "Réessayer"
                    iconName: "refresh"
                    variant: ZorvaneButton.Text
                    enabled: !root.screenState.loading
                    onClicked: root.screenState.refresh()
                }
            }
        }

        RootPanel {
            visible: root.screenState.nothingYet
            implicitHeight: 56
            Layout.fillWidth: true
            Label {
                text: "Aucun relevé disponible."
                color: ZorvaneTheme.palette.textSecondary
            }
        }

        Repeater {
            model: root.screenState.blocks
            delegate: Loader {
                id: block
                required property var modelData
                Layout.fillWidth: true
                sourceComponent: modelData.kind === "heading" ? headingBlock
                    : modelData.kind === "tiles" ? tilesBlock
                    : modelData.kind === "panel" ? panelBlock
                    : modelData.kind === "activity" ? activityBlock
                    : modelData.kind === "catalog" ? catalogBlock : textBlock
                Component {
                    id: headingBlock
                    InfoSectionHeading { title: block.modelData.title; text: block.modelData.help }
                }
                Component {
                    id: textBlock
                    Label {
                        textFormat: Text.PlainText
                        text: block.modelData.text
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                    }
                }
                Component {
                    id: tilesBlock
                    SupervisionTiles { figures: block.modelData.tiles }
                }
                Component {
                    id: panelBlock
                    RootPanel {
                        implicitHeight: panelColumn.implicitHeight + 2 * padding
                        ColumnLayout {
                            id: panelColumn
                            width: parent.width
                            spacing: 6
                            Label {
                                visible: block.modelData.title.length > 0
                                textFormat: Text.PlainText
                                text: block.modelData.title
                                font.bold: true
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                visible: block.modelData.empty.length > 0
                                textFormat: Text.PlainText
                                text: block.modelData.empty
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                            Repeater {
                                model: block.modelData.rows
                                delegate: SupervisionValueRow {
                                    required property var modelData
                                    label: modelData.label
                                    value: modelData.value
                                }
                            }
                        }
                    }
                }
                Component {
                    id: activityBlock
                    PlatformActivityPanel { model: root.screenState.activity }
                }
                Component {
                    id: catalogBlock
                    ColumnLayout {
                        spacing: 8
                        ZorvaneSearchField {
                            objectName: "platform-catalog-search"
                            placeholderText: "Rechercher un service"
                            clearTooltip: "Effacer la recherche des services"
                            text: root.screenState.catalogQuery
                            onEdited: value => root.screenState.catalogQuery = value
                            onClearRequested: root.screenState.catalogQuery = ""
                            Layout.fillWidth: true
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: root.screenState.catalogCount
                            font.pixelSize: 12
                            color: ZorvaneTheme.palette.textSecondary
                        }
                        Label {
                            visible: root.screenState.catalogEntries.length === 0
                            text: "Aucun service correspondant."
                            color: ZorvaneTheme.palette.textSecondary
                        }
                        Repeater {
                            model: root.screenState.catalogEntries
                            delegate: CollapsibleEntry {
                                id: entry
                                required property var modelData
                                objectName: modelData.key
                                title: modelData.title
                                subtitle: modelData.subtitle
                                Layout.fillWidth: true
                                ColumnLayout {
                                    width: parent ? parent.width : 0
                                    spacing: 4
                                    Label {
                                        visible: !entry.modelData.available
                                        text: "Comptage indisponible."
                                        color: ZorvaneTheme.palette.textSecondary
                                    }
                                    Repeater {
                                        model: entry.modelData.rows
                                        delegate: Loader {
                                            required property var modelData
                                            Layout.fillWidth: true
                                            Layout.leftMargin: 12 * modelData.depth
                                            sourceComponent: modelData.heading ? subHeading : valueLine
                                            property var line: modelData
                                            Component {
                                                id: subHeading
                                                Label { textFormat: Text.PlainText; text: line.label; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                                            }
                                            Component {
                                                id: valueLine
                                                SupervisionValueRow { label: line.label; value: line.value }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
