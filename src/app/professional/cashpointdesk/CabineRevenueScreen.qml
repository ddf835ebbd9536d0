import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.CashPointDesk

// The route /cabine/revenue: the fee income of the selected cash point.
ZorvaneSliverScaffold {
    id: root
    objectName: "cabine-revenue-screen"
    readonly property CabineRevenueScreenState screenState: CabineRevenueScreenState { id: revenue }

    title: revenue.title
    maxContentWidth: 960
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    actions: [
        ZorvaneToolButton {
            objectName: "cabine-revenue-refresh"
            enabled: !revenue.loading
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Rafraichir"
            Accessible.name: "Rafraîchir"
            onClicked: revenue.reload()
        }
    ]
    Component.onCompleted: Later.invoke(revenue, "reload")

    component Panel: Rectangle {
        default property alias content: inner.data
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.width: 1
        border.color: ZorvaneTheme.palette.border
        implicitHeight: inner.implicitHeight + 28
        Layout.fillWidth: true
        ColumnLayout {
            id: inner
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10
        }
    }
    component Heading: Label {
        textFormat: Text.PlainText
        font.pixelSize: 17
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        Layout.topMargin: 6
    }
    component RevenueCard: Panel {
        property var card: ({})
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            ZorvaneIcon { name: "paid"; color: ZorvaneTheme.palette.success; Layout.alignment: Qt.AlignTop }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Label {
                    text: card.title
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: card.detail
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    Repeater {
                        model: [card.cabineShare, card.platformShare]
                        delegate: Rectangle {
                            required property string modelData
                            radius: 8
                            color: ZorvaneTheme.palette.surfaceAlt
                            implicitWidth: chip.implicitWidth + 16
                            implicitHeight: chip.implicitHeight + 8
                            Label { id: chip; anchors.centerIn: parent; textFormat: Text.PlainText; text: modelData; color: ZorvaneTheme.palette.textPrimary }
                        }
                    }
                }
            }
        }
    }

    BusyIndicator {
        parent: root
        anchors.centerIn: parent
        visible: revenue.loading
        running: visible
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 960)
        x: (parent.width - width) / 2
        spacing: 12
        visible: !revenue.loading

        Item { implicitHeight: 4 }

        Panel {
            objectName: "cabine-revenue-summary"
            Flow {
                spacing: 12
                Layout.fillWidth: true
                Repeater {
                    model: revenue.summaries
                    delegate: Rectangle {
                        required property var modelData
                        width: 250
                        radius: 12
                        color: ZorvaneTheme.palette.surfaceAlt
                        implicitHeight: tile.implicitHeight + 24
                        ColumnLayout {
                            id: tile
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 6
                            Label { text: modelData.currency; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                            ZorvaneRows {
                                spacing: 6
                                model: modelData.lines
                                delegate: RowLayout {
                                    required property var modelData
                                    width: parent ? parent.width : 0
                                    Label { textFormat: Text.PlainText; text: modelData.label; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.WordWrap; Layout.fillWidth: true }
                                    Label { textFormat: Text.PlainText; text: modelData.value; color: ZorvaneTheme.palette.textPrimary; font.bold: true; Layout.alignment: Qt.AlignRight | Qt.AlignTop }
                                }
                            }
                        }
                    }
                }
            }
            Label {
                visible: revenue.summaries.length === 0
                text: "Aucun benefice comptabilise"
                color: ZorvaneTheme.palette.textSecondary
                Layout.alignment: Qt.AlignHCenter
            }
        }

        Heading { text: "Par operation" }
        Repeater {
            model: revenue.byOperation
            delegate: RevenueCard { required property var modelData; card: modelData }
        }
        Heading { text: "Dernieres operations" }
        Repeater {
            model: revenue.recent
            delegate: RevenueCard { required property var modelData; card: modelData }
        }
        Item { implicitHeight: 24 }
    }
}
