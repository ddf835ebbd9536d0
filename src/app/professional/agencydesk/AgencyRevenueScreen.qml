import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.AgencyDesk

// The route /agency/revenue: what the selected agency has earned.
ZorvaneSliverScaffold {
    id: root
    objectName: "agency-revenue-screen"
    readonly property AgencyRevenueScreenState screenState: AgencyRevenueScreenState { id: report }

    title: report.title
    maxContentWidth: 960
    backgroundColor: ZorvaneTheme.dark ? ZorvaneTheme.palette.appBackground : ZorvaneTheme.palette.appBackgroundSecondary
    actions: [
        ZorvaneToolButton {
            objectName: "agency-revenue-refresh"
            enabled: !report.loading
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Rafraichir"
            Accessible.name: "Rafraîchir"
            onClicked: report.load()
        }
    ]
    Component.onCompleted: Later.invoke(report, "load")

    readonly property color headingColor: ZorvaneTheme.dark ? "white" : ZorvaneTheme.palette.textPrimary

    component RevenueCard: Rectangle {
        property var card: ({})
        radius: 8
        color: ZorvaneTheme.dark ? ZorvaneTheme.palette.surface : "white"
        border.width: 1
        border.color: ZorvaneTheme.palette.border
        implicitHeight: cardRow.implicitHeight + 24
        Layout.fillWidth: true
        RowLayout {
            id: cardRow
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 12
            ZorvaneIcon { name: "payments"; color: ZorvaneTheme.palette.success; Layout.alignment: Qt.AlignTop }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Label {
                    text: card.title || ""
                    textFormat: Text.PlainText
                    font.bold: true
                    font.weight: Font.Black
                    elide: Text.ElideRight
                    color: root.headingColor
                    Layout.fillWidth: true
                }
                Label {
                    text: card.subtitle || ""
                    textFormat: Text.PlainText
                    font: ZorvaneTheme.text.caption.font
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    StructureChip { text: card.agency || "" }
                    StructureChip { text: card.platform || "" }
                }
            }
        }
    }

    ColumnLayout {
        x: 16
        width: parent ? parent.width - 32 : 0
        spacing: 12

        BusyIndicator {
            visible: report.loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 48
        }

        ColumnLayout {
            visible: !report.loading
            spacing: 12
            Layout.fillWidth: true

            StructurePanel {
                objectName: "agency-revenue-summary"
                StructureEmptyText { visible: report.summary.length === 0; text: "Aucun benefice comptabilise" }
                Flow {
                    visible: report.summary.length > 0
                    spacing: 12
                    Layout.fillWidth: true
                    Repeater {
                        model: report.summary
                        delegate: ColumnLayout {
                            required property var modelData
                            width: 250
                            spacing: 6
                            Label {
                                text: modelData.currency
                                textFormat: Text.PlainText
                                font.pixelSize: 18
                                font.weight: Font.Black
                                color: root.headingColor
                            }
                            Repeater {
                                model: modelData.lines
                                delegate: RowLayout {
                                    required property var modelData
                                    Layout.fillWidth: true
                                    Label { textFormat: Text.PlainText; text: modelData.label; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                                    Label { text: modelData.value; textFormat: Text.PlainText; font.bold: true; color: root.headingColor }
                                }
                            }
                        }
                    }
                }
            }
            Label {
                text: "Par operation"
                font: ZorvaneTheme.text.subtitle.font
                color: root.headingColor
                Layout.topMargin: 8
            }
            Repeater {
                model: report.byOperation
                delegate: RevenueCard { required property var modelData; card: modelData }
            }
            Label {
                text: "Dernieres operations"
                font: ZorvaneTheme.text.subtitle.font
                color: root.headingColor
                Layout.topMargin: 8
            }
            Repeater {
                model: report.recent
                delegate: RevenueCard { required property var modelData; card: modelData }
            }
        }
    }
}
