import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root
import Zorvane.RootSupervision

// "Statistiques": current counts, the daily activity, volumes and gross
// fees per currency, and the establishments by state.
RootScaffold {
    id: root
    objectName: "root-statistics-screen"
    title: "Statistiques"
    eyebrow: "ROOT"

    readonly property RootStatisticsScreenState screenState: RootStatisticsScreenState {}

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-statistics-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser les statistiques"
                enabled: !root.screenState.loading
                onClicked: root.screenState.refresh()
            }
        }
    ]

    Label {
        objectName: "root-statistics-refused"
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
        spacing: 16

        ProgressBar {
            visible: root.screenState.loading
            indeterminate: true
            implicitHeight: 2
            Layout.fillWidth: true
        }

        RootPanel {
            objectName: "root-statistics-source-error"
            visible: root.screenState.sourceFailed
            implicitHeight: errorColumn.implicitHeight + 2 * padding
            Layout.fillWidth: true
            ColumnLayout {
                id: errorColumn
                width: parent.width
                spacing: 6
                Label {
                    textFormat: Text.PlainText
                    text: root.screenState.errorTitle
                    font.bold: true
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.warning
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "root-statistics-error-line"
                    textFormat: Text.PlainText
                    text: root.screenState.errorLine
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "root-statistics-retry"
                    text: "Réessayer"
                    iconName: "refresh"
                    variant: ZorvaneButton.Outlined
                    enabled: !root.screenState.loading
                    onClicked: root.screenState.refresh()
                }
            }
        }

        ColumnLayout {
            spacing: 8
            Layout.fillWidth: true
            InfoSectionHeading {
                title: "Indicateurs"
                text: "Comptages actuels renvoyés par Zorvane. Un tiret indique une donnée indisponible, pas un comptage nul."
            }
            Grid {
                id: indicatorGrid
                readonly property int cols: Math.max(2, Math.min(6, Math.floor(width / 130)))
                columns: cols
                spacing: 8
                Layout.fillWidth: true
                Repeater {
                    model: root.screenState.indicators
                    delegate: RootPanel {
                        required property var modelData
                        required property int index
                        objectName: "root-statistics-indicator-" + index
                        padding: 10
                        width: (indicatorGrid.width - (indicatorGrid.cols - 1) * 8) / indicatorGrid.cols
                        implicitHeight: indicatorColumn.implicitHeight + 2 * padding
                        ColumnLayout {
                            id: indicatorColumn
                            width: parent.width
                            spacing: 2
                            Label {
                                textFormat: Text.PlainText
                                text: modelData.value
                                font.pixelSize: 18
                                font.weight: Font.ExtraBold
                                color: ZorvaneTheme.palette.primary
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: modelData.label
                                font.pixelSize: 12
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
        }

        RootDailyActivityPanel {
            dailyActivity: root.screenState.dailyActivity
            Layout.fillWidth: true
        }

        RootPanel {
            objectName: "root-statistics-volumes"
            implicitHeight: volumesColumn.implicitHeight + 2 * padding
            Layout.fillWidth: true
            ColumnLayout {
                id: volumesColumn
                width: parent.width
                spacing: 6
                InfoSectionHeading {
                    title: "Volumes et frais bruts"
                    text: "Cumuls des opérations terminées, dans chaque devise. Les frais bruts peuvent inclure des parts partenaires ; les recettes nettes de la société se consultent dans Revenus Zorvane. Ce tableau ne représente pas un solde disponible."
                }
                Label {
                    visible: root.screenState.volumesMessage.length > 0
                    textFormat: Text.PlainText
                    text: root.screenState.volumesMessage
                    color: ZorvaneTheme.palette.textSecondary
                }
                Repeater {
                    model: root.screenState.volumes
                    delegate: ColumnLayout {
                        required property var modelData
                        spacing: 2
                        Label { textFormat: Text.PlainText; text: modelData.currency; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                        Label { textFormat: Text.PlainText; text: modelData.volume; color: ZorvaneTheme.palette.textSecondary }
                        Label { textFormat: Text.PlainText; text: modelData.fees; color: ZorvaneTheme.palette.textSecondary }
                    }
                }
            }
        }

        RootPanel {
            objectName: "root-statistics-establishments"
            implicitHeight: entitiesColumn.implicitHeight + 2 * padding
            Layout.fillWidth: true
            ColumnLayout {
                id: entitiesColumn
                width: parent.width
                spacing: 4
                InfoSectionHeading {
                    title: "Répartition des établissements"
                    text: "Situation des fiches reçues du registre des entités. Les banques et agences en préparation restent distinguées des établissements actifs. Une source indisponible ne vaut pas zéro."
                }
                Repeater {
                    model: root.screenState.establishments
                    delegate: Label {
                        required property string modelData
                        textFormat: Text.PlainText
                        text: modelData
                        color: ZorvaneTheme.palette.textSecondary
                    }
                }
            }
        }
    }
}
