import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// The root home's statistics: the four counters as the service sent them
// ("Indisponible" for a missing one), the link to the global statistics
// and the daily activity charts.
ColumnLayout {
    id: root
    property var tiles: []
    property var dailyActivity: ({})
    property bool statisticsAvailable: true
    spacing: 12

    InfoSectionHeading {
        title: "Statistiques"
        text: "Ces compteurs sont ceux reçus du serveur. Un indicateur manquant reste indisponible. Les courbes portent "
            + "uniquement sur les opérations terminées et ne cumulent jamais les devises."
        Layout.fillWidth: true
    }

    ZorvaneButton {
        objectName: "root-home-platform-statistics"
        text: "Statistiques globales"
        iconName: "bar_chart"
        variant: ZorvaneButton.Tonal
        enabled: root.statisticsAvailable
        onClicked: WidgetNavigator.push("/root/platform-statistics")
    }

    Flow {
        id: grid
        spacing: 8
        Layout.fillWidth: true
        // Fixed cells from the parent's width: at most four columns, each at
        // least 130 wide.
        readonly property int columns: Math.max(1, Math.min(4, Math.floor((width + spacing) / (130 + spacing))))
        readonly property real cell: Math.floor((width - (columns - 1) * spacing) / columns)
        Repeater {
            model: root.tiles
            delegate: RootPanel {
                required property var modelData
                objectName: "root-home-counter"
                width: grid.cell
                height: 84
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    RowLayout {
                        spacing: 6
                        ZorvaneIcon {
                            name: modelData.icon
                            color: ZorvaneTheme.palette.primary
                            size: 18
                        }
                        Label {
                            text: modelData.label
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            elide: Text.ElideRight
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                    }
                    Label {
                        text: modelData.value
                        textFormat: Text.PlainText
                        font.pixelSize: 17
                        font.weight: Font.ExtraBold
                        elide: Text.ElideRight
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    RootDailyActivityPanel {
        dailyActivity: root.dailyActivity
        Layout.fillWidth: true
    }
}
