import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootSupervision

// "Évolution de la période": a chart per currency of one metric of the
// completed operations, with the exact value of every point listed under it.
ColumnLayout {
    id: panel
    objectName: "platform-activity-panel"
    property PlatformActivityModel model: null
    spacing: 10
    Component.onCompleted: if (model) model.restart()

    InfoSectionHeading {
        title: "Évolution de la période"
        text: "Les courbes utilisent les regroupements horaires, journaliers ou mensuels renvoyés par le serveur. Les points absents ne deviennent pas des zéros. Les valeurs exactes sont consultables dans les observations. La période et les heures suivent Kinshasa."
        Layout.fillWidth: true
    }
    RootPanel {
        visible: panel.model !== null && !panel.model.available
        implicitHeight: 48
        Layout.fillWidth: true
        Label {
            text: "Courbes indisponibles."
            color: ZorvaneTheme.palette.textSecondary
        }
    }
    Flow {
        visible: panel.model !== null && panel.model.available
        spacing: 8
        Layout.fillWidth: true
        Repeater {
            model: [{ key: "volume", label: "Volume" }, { key: "fees", label: "Frais bruts" }, { key: "operations", label: "Opérations" }]
            delegate: ChoiceChip {
                required property var modelData
                objectName: "platform-metric-" + modelData.key
                text: modelData.label
                selected: panel.model !== null && panel.model.metric === modelData.key
                onClicked: panel.model.metric = modelData.key
            }
        }
    }
    Label {
        objectName: "platform-activity-incomplete"
        visible: panel.model !== null && panel.model.incomplete
        text: "Certaines observations sont incomplètes et ne sont pas tracées."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.warning
        Layout.fillWidth: true
    }
    Repeater {
        model: panel.model !== null && panel.model.available ? panel.model.series : []
        delegate: RootPanel {
            id: seriesPanel
            required property var modelData
            objectName: "platform-series-" + modelData.currency
            implicitHeight: seriesColumn.implicitHeight + 2 * padding
            Layout.fillWidth: true
            ColumnLayout {
                id: seriesColumn
                width: parent.width
                spacing: 6
                Label {
                    textFormat: Text.PlainText
                    text: seriesPanel.modelData.title
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    visible: seriesPanel.modelData.empty
                    text: "Aucune observation sur cette période."
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                PlatformActivityChart {
                    objectName: "platform-chart-" + seriesPanel.modelData.currency
                    visible: !seriesPanel.modelData.empty
                    times: seriesPanel.modelData.times
                    values: seriesPanel.modelData.values
                    lineColor: ZorvaneTheme.palette.primary
                    gridColor: ZorvaneTheme.palette.border
                    labelColor: ZorvaneTheme.palette.textSecondary
                    Accessible.role: Accessible.Chart
                    Accessible.name: seriesPanel.modelData.accessibleName
                    implicitHeight: 145
                    Layout.preferredHeight: 145
                    Layout.fillWidth: true
                }
                RowLayout {
                    visible: !seriesPanel.modelData.empty
                    Layout.fillWidth: true
                    Label {
                        textFormat: Text.PlainText
                        text: seriesPanel.modelData.firstTime
                        font.pixelSize: 9
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: seriesPanel.modelData.lastTime
                        font.pixelSize: 9
                        color: ZorvaneTheme.palette.textSecondary
                    }
                }
                CollapsibleEntry {
                    visible: !seriesPanel.modelData.empty
                    objectName: seriesPanel.modelData.openKey
                    title: "Voir les observations"
                    external: true
                    expanded: seriesPanel.modelData.open
                    onToggled: panel.model.toggleObservations(seriesPanel.modelData.openKey)
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : 0
                        spacing: 4
                        Repeater {
                            model: seriesPanel.modelData.observations
                            delegate: SupervisionValueRow {
                                required property var modelData
                                label: modelData.label
                                value: modelData.value
                            }
                        }
                    }
                }
            }
        }
    }
}
