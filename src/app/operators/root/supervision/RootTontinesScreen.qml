import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root
import Zorvane.RootSupervision

// "Root Tontines": the platform's tontines counted, filtered and listed;
// one group's detail with the root's actions, the report and the
// maintenance run.
RootScaffold {
    id: root
    objectName: "root-tontines-screen"
    title: "Root Tontines"
    eyebrow: "ROOT"

    readonly property RootTontinesScreenState screenState: RootTontinesScreenState {
        onNotice: (text, role) => notice.show(text, role)
    }

    SupervisionNotice { id: notice }

    actions: [
        Component {
            AppOverflowActionsIconButton {
                objectName: "tontine-tools"
                title: "Outils des tontines"
                iconName: "build"
                actions: [
                    AppOverflowAction {
                        label: "Exporter le rapport"; icon: "download"
                        onTriggered: root.screenState.exportReport()
                    },
                    AppOverflowAction {
                        label: "Maintenance automatique"; icon: "autorenew"
                        onTriggered: root.screenState.runMaintenance()
                    }
                ]
            }
        },
        Component {
            ZorvaneIconButton {
                objectName: "tontine-refresh"
                iconName: "refresh"
                iconColor: ZorvaneTheme.palette.accent
                toolTipText: "Actualiser"
                onClicked: root.screenState.refresh()
            }
        }
    ]

    ColumnLayout {
        width: parent.width
        spacing: 14

        RootPanel {
            objectName: "tontine-holder-error"
            visible: root.screenState.holderError.length > 0
            implicitHeight: errorRow.implicitHeight + 2 * padding
            Layout.fillWidth: true
            RowLayout {
                id: errorRow
                width: parent.width
                spacing: 8
                ZorvaneIcon { name: "warning"; color: ZorvaneTheme.palette.danger }
                Label {
                    textFormat: Text.PlainText
                    text: root.screenState.holderError
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }

        AdminAdaptiveGrid {
            objectName: "tontine-stats"
            minTileWidth: 125
            maxColumns: 4
            spacing: 10
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.stats
                delegate: RootStatCard {
                    required property var modelData
                    label: modelData.label
                    value: modelData.value
                    icon: modelData.icon
                    color: ZorvaneTheme.palette[modelData.role]
                }
            }
        }

        RootPanel {
            implicitHeight: filters.implicitHeight + 2 * padding
            Layout.fillWidth: true
            AdminAdaptiveGrid {
                id: filters
                width: parent.width
                minTileWidth: 180
                maxColumns: 4
                spacing: 10
                Repeater {
                    model: [{ key: "process", label: "Processus", property: "processFilter",
                              options: [{ value: "all", text: "Tous" }, { value: "open", text: "Ouvert" }, { value: "active", text: "Actif" },
                                        { value: "paused", text: "Pause" }, { value: "completed", text: "Termine" },
                                        { value: "cancelled", text: "Annule" }] },
                            { key: "visibility", label: "Affichage", property: "visibilityFilter",
                              options: [{ value: "all", text: "Tous" }, { value: "visible", text: "Visible" }, { value: "hidden", text: "Masque" }] },
                            { key: "control", label: "Controle", property: "controlFilter",
                              options: [{ value: "all", text: "Tous" }, { value: "normal", text: "Normal" },
                                        { value: "watchlisted", text: "Surveille" }, { value: "blocked", text: "Bloque" }] }]
                    delegate: ZorvaneComboBox {
                        required property var modelData
                        objectName: "tontine-filter-" + modelData.key
                        label: modelData.label
                        model: modelData.options
                        textRole: "text"
                        valueRole: "value"
                        currentIndex: Math.max(0, indexOfValue(root.screenState[modelData.property]))
                        onActivated: root.screenState[modelData.property] = currentValue
                    }
                }
                ZorvaneComboBox {
                    objectName: "tontine-filter-type"
                    label: "Type"
                    model: root.screenState.typeOptions
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: Math.max(0, indexOfValue(root.screenState.typeShown))
                    onActivated: root.screenState.typeFilter = currentValue
                }
                ZorvaneButton {
                    objectName: "tontine-apply"
                    text: "Appliquer"
                    iconName: "filter_list"
                    implicitHeight: 48
                    onClicked: root.screenState.refresh()
                }
            }
        }

        RootLoadingBox {
            visible: root.screenState.loading
            implicitHeight: 180
            Layout.fillWidth: true
        }
        RootPanel {
            visible: !root.screenState.loading && root.screenState.cards.length === 0
            implicitHeight: 64
            Layout.fillWidth: true
            Label {
                text: "Aucune tontine pour ces filtres."
                font.bold: true
                color: ZorvaneTheme.palette.textSecondary
            }
        }
        AdminAdaptiveGrid {
            visible: !root.screenState.loading && root.screenState.cards.length > 0
            minTileWidth: 320
            maxColumns: 2
            spacing: 12
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.cards
                delegate: RootPanel {
                    id: card
                    required property var modelData
                    objectName: "tontine-card-" + modelData.id
                    padding: 16
                    implicitHeight: cardColumn.implicitHeight + 2 * padding
                    ZorvaneTile {
                        anchors.fill: parent
                        radius: 12
                        text: card.modelData.name
                        onClicked: root.screenState.openDetail(card.modelData.id)
                    }
                    ColumnLayout {
                        id: cardColumn
                        width: parent.width
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                textFormat: Text.PlainText
                                text: card.modelData.name
                                font.pixelSize: 16
                                font.weight: Font.ExtraBold
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
                        }
                        Label { textFormat: Text.PlainText; text: card.modelData.typeLabel; font.pixelSize: 13; color: ZorvaneTheme.palette.textSecondary }
                        Flow {
                            spacing: 8
                            Layout.fillWidth: true
                            Repeater {
                                model: card.modelData.chips
                                delegate: RootChip {
                                    required property var modelData
                                    label: modelData.label
                                    color: ZorvaneTheme.palette[modelData.role]
                                }
                            }
                        }
                        Flow {
                            spacing: 16
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; text: card.modelData.members; font.pixelSize: 13; color: ZorvaneTheme.palette.textSecondary }
                            Label { textFormat: Text.PlainText; text: card.modelData.balance; font.weight: Font.ExtraBold; color: ZorvaneTheme.palette.textPrimary }
                        }
                    }
                }
            }
        }
    }

    ZorvaneDialogSheet {
        objectName: "tontine-detail-sheet"
        shown: root.screenState.detailOpen
        title: root.screenState.detail.title || ""
        onDismissed: root.screenState.closeDetail()
        ProgressBar {
            visible: root.screenState.detailBusy
            indeterminate: true
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "tontine-visibility"
                text: root.screenState.detail.visibilityLabel || ""
                iconName: root.screenState.detail.visibilityIcon || "visibility"
                enabled: root.screenState.canAct
                onClicked: root.screenState.act("visibility", root.screenState.detail.visibilityValue)
            }
            ZorvaneButton {
                objectName: "tontine-block"
                text: root.screenState.detail.blockLabel || ""
                iconName: "block"
                variant: ZorvaneButton.Outlined
                enabled: root.screenState.canAct
                onClicked: root.screenState.act("control", root.screenState.detail.blockValue)
            }
            ZorvaneButton {
                objectName: "tontine-watch"
                text: "Surveiller"
                iconName: "policy"
                variant: ZorvaneButton.Outlined
                enabled: root.screenState.canAct
                onClicked: root.screenState.act("control", "watchlisted")
            }
            Repeater {
                model: ["open", "active", "paused", "completed", "cancelled"]
                delegate: ZorvaneButton {
                    required property string modelData
                    objectName: "tontine-process-" + modelData
                    text: modelData
                    variant: ZorvaneButton.Outlined
                    enabled: root.screenState.canAct
                    onClicked: root.screenState.act("process", modelData)
                }
            }
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.detail.chips || []
                delegate: RootChip {
                    required property var modelData
                    label: modelData.label
                    color: ZorvaneTheme.palette[modelData.role]
                }
            }
        }
        Repeater {
            model: root.screenState.detail.sections || []
            delegate: RootPanel {
                id: section
                required property var modelData
                implicitHeight: sectionColumn.implicitHeight + 2 * padding
                Layout.fillWidth: true
                ColumnLayout {
                    id: sectionColumn
                    width: parent.width
                    spacing: 7
                    Label { textFormat: Text.PlainText; text: section.modelData.title; font.weight: Font.Black; color: ZorvaneTheme.palette.textPrimary }
                    Label {
                        visible: section.modelData.lines.length === 0
                        text: "Aucune donnee."
                        color: ZorvaneTheme.palette.textSecondary
                    }
                    Repeater {
                        model: section.modelData.lines
                        delegate: Label {
                            required property string modelData
                            textFormat: Text.PlainText
                            text: modelData
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }

    ZorvaneDialogSheet {
        objectName: "tontine-report-sheet"
        shown: root.screenState.reportOpen
        title: root.screenState.reportFilename
        onDismissed: root.screenState.closeReport()
        ZorvaneButton {
            objectName: "tontine-report-copy-pdf"
            visible: root.screenState.reportHasPdf
            text: root.screenState.reportPdfLabel
            iconName: "picture_as_pdf"
            variant: ZorvaneButton.Outlined
            onClicked: root.screenState.copyPdf()
            // The whole width of a narrow sheet, so that the file's name fits.
            Layout.fillWidth: true
        }
        RootPanel {
            implicitHeight: csvText.implicitHeight + 2 * padding
            Layout.fillWidth: true
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                id: csvText
                objectName: "tontine-report-csv"
                width: parent.width
                text: root.screenState.reportCsv
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                font.family: "monospace"
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
            }
        }
    }
}
