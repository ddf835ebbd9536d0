import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// "Activité journalière": one small chart per currency of the completed
// operations day by day (volume, gross fees or number of operations), with
// the exact observations listed under each chart. USD and CDF stay apart; a
// missing day is never drawn as zero; rejected rows are announced.
ColumnLayout {
    id: root
    objectName: "root-daily-activity"
    property var dailyActivity: ({})
    readonly property RootDailyActivityPanelState panelState: RootDailyActivityPanelState {
        activity: root.dailyActivity
    }
    spacing: 8

    InfoSectionHeading {
        title: "Activité journalière"
        text: "Chaque point correspond à une date réellement observée dans les opérations terminées. Les jours absents "
            + "ne sont pas remplacés par des zéros. USD et CDF restent séparés. Les graduations peuvent être abrégées ; "
            + "les observations conservent les valeurs exactes. Les frais bruts ne représentent pas forcément la part "
            + "nette de Zorvane ; consultez Revenus Zorvane pour cette répartition."
        Layout.fillWidth: true
    }

    RootPanel {
        objectName: "root-daily-unavailable"
        visible: !root.panelState.available
        Layout.fillWidth: true
        implicitHeight: unavailableText.implicitHeight + 2 * padding
        Label {
            id: unavailableText
            width: parent.width
            text: "Courbes journalières indisponibles."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
        }
    }

    Label {
        objectName: "root-daily-period"
        visible: root.panelState.available
        text: root.panelState.periodText
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }

    Flow {
        visible: root.panelState.available
        spacing: 8
        Layout.fillWidth: true
        Repeater {
            model: root.panelState.metrics
            delegate: ChoiceChip {
                required property var modelData
                required property int index
                objectName: "root-daily-metric-" + modelData.name
                text: modelData.label
                selected: root.panelState.metric === index
                onClicked: root.panelState.metric = index
            }
        }
    }

    Label {
        objectName: "root-daily-incomplete"
        visible: root.panelState.incomplete
        text: "Certaines observations sont incomplètes et ne sont pas tracées."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        color: ZorvaneTheme.palette.warning
        Layout.fillWidth: true
    }

    RootPanel {
        objectName: "root-daily-empty"
        visible: root.panelState.available && root.panelState.emptyText.length > 0
        Layout.fillWidth: true
        implicitHeight: emptyText.implicitHeight + 2 * padding
        Label {
            id: emptyText
            width: parent.width
            text: root.panelState.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
        }
    }

    Repeater {
        model: root.panelState.series
        delegate: RootPanel {
            id: card
            required property var modelData
            objectName: "root-daily-series-" + modelData.currency
            padding: 12
            Layout.fillWidth: true
            implicitHeight: cardColumn.implicitHeight + 2 * padding

            ColumnLayout {
                id: cardColumn
                width: parent.width
                spacing: 6

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    // The metric's name is never cut; a long currency name
                    // is, after it.
                    Label {
                        objectName: "root-daily-title-" + card.modelData.currency
                        textFormat: Text.PlainText
                        text: card.modelData.metricLabel + " ·"
                        font.pixelSize: 13
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.minimumWidth: implicitWidth
                    }
                    // The currency as the service names it, in bold.
                    Label {
                        textFormat: Text.PlainText
                        text: card.modelData.currency
                        font.pixelSize: 13
                        font.bold: true
                        elide: Text.ElideRight
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.leftMargin: -4
                        Layout.fillWidth: true
                    }
                    Label {
                        text: card.modelData.countText
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: ZorvaneTheme.palette.textSecondary
                    }
                }

                Label {
                    visible: card.modelData.emptyText.length > 0
                    text: card.modelData.emptyText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }

                RootDailyChart {
                    objectName: "root-daily-chart-" + card.modelData.currency
                    visible: card.modelData.emptyText.length === 0
                    days: card.modelData.days
                    values: card.modelData.values
                    lineColor: card.modelData.currency === "USD" ? ZorvaneTheme.palette.success
                                                                 : ZorvaneTheme.palette.primary
                    gridColor: ZorvaneTheme.palette.border
                    labelColor: ZorvaneTheme.palette.textSecondary
                    fontFamily: ZorvaneTheme.fontFamily
                    implicitHeight: 140
                    Layout.fillWidth: true
                    Accessible.role: Accessible.Chart
                    Accessible.name: card.modelData.accessibleName
                }

                // The first date and, with two or more, the last one at the
                // other end; a single date is centred.
                Item {
                    visible: card.modelData.emptyText.length === 0
                    implicitHeight: firstDate.implicitHeight
                    Layout.fillWidth: true
                    Label {
                        id: firstDate
                        objectName: "root-daily-first-date"
                        text: card.modelData.firstDate
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: ZorvaneTheme.palette.textSecondary
                        x: card.modelData.lastDate.length > 0 ? 0 : (parent.width - width) / 2
                    }
                    Label {
                        objectName: "root-daily-last-date"
                        visible: card.modelData.lastDate.length > 0
                        anchors.right: parent.right
                        text: card.modelData.lastDate
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: ZorvaneTheme.palette.textSecondary
                    }
                }

                CollapsibleEntry {
                    objectName: "root-daily-observations-" + card.modelData.currency
                    visible: card.modelData.emptyText.length === 0
                    title: "Voir les observations"
                    external: true
                    expanded: card.modelData.open
                    onToggled: root.panelState.toggleObservations(card.modelData.openKey)
                    Layout.fillWidth: true
                    Repeater {
                        model: card.modelData.open ? card.modelData.rows : []
                        delegate: RowLayout {
                            required property var modelData
                            spacing: 8
                            Layout.fillWidth: true
                            Label {
                                text: modelData.date
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                            Label {
                                text: modelData.value
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: ZorvaneTheme.palette.textPrimary
                                horizontalAlignment: Text.AlignRight
                            }
                        }
                    }
                }
            }
        }
    }
}
