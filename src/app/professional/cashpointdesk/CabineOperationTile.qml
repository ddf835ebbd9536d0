import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One latest operation of the cash point: its direction's arrow, its
// title and status, the time, type and currency, its signed amount. A
// press asks for its detail.
Rectangle {
    id: root
    property var operation: ({})
    signal opened()
    readonly property color statusColor: operation.statusTone === "success" ? ZorvaneTheme.palette.success
                                       : operation.statusTone === "warning" ? ZorvaneTheme.palette.warning
                                       : ZorvaneTheme.palette.textSecondary
    radius: 14
    color: ZorvaneTheme.palette.surface
    border.width: 1
    border.color: ZorvaneTheme.palette.border
    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        // Down in green for money that came in, up for money that left.
        ZorvaneIcon {
            objectName: "operation-direction"
            name: root.operation.incoming ? "south" : "north"
            color: root.operation.incoming ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            RowLayout {
                spacing: 8
                Label {
                    text: root.operation.title
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Rectangle {
                    visible: root.operation.status.length > 0
                    radius: 8
                    implicitWidth: pill.implicitWidth + 12
                    implicitHeight: pill.implicitHeight + 4
                    color: Qt.rgba(root.statusColor.r, root.statusColor.g, root.statusColor.b, 0.15)
                    Label {
                        id: pill
                        anchors.centerIn: parent
                        text: root.operation.statusLabel
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: root.statusColor
                    }
                }
            }
            Label {
                text: root.operation.detail
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "operation-amount"
            text: root.operation.amount
            font.bold: true
            color: root.operation.incoming ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
        }
    }
    ZorvaneTile {
        anchors.fill: parent
        radius: root.radius
        text: (root.operation.title || "") + " " + (root.operation.amount || "")
        onClicked: root.opened()
    }
}
