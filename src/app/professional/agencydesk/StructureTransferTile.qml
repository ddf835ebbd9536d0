import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One recent transfer of a structure dashboard: an arrow down in green for
// money that came in, up in red for money that left, across in the text's
// colour for a customer's money that only passed through (an international
// transfer sent at the counter: unsigned), the title with its status
// chip (none for an empty status), the time, the type and the currency,
// and the signed amount at the right in the arrow's colour. `transfer`
// holds incoming, through, typeLabel, title, amount, currency, time, status and
// statusRole. A press asks for its detail.
Rectangle {
    id: root
    property var transfer: ({})
    readonly property bool deposit: transfer.incoming === true
    readonly property bool through: transfer.through === true
    readonly property color flowColor: through ? ZorvaneTheme.palette.textPrimary
                                     : deposit ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
    signal opened()
    readonly property color chipColor: transfer.statusRole === "success" ? ZorvaneTheme.palette.success
                                     : transfer.statusRole === "warning" ? ZorvaneTheme.palette.warning
                                     : ZorvaneTheme.palette.secondary400

    radius: 14
    color: ZorvaneTheme.palette.surface
    border.width: 1
    border.color: ZorvaneTheme.dark ? Qt.rgba(1, 1, 1, 0.10) : ZorvaneTheme.palette.secondary200
    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 12
        ZorvaneIcon {
            objectName: "transfer-direction"
            name: root.through ? "swap_horiz" : root.deposit ? "south" : "north"
            color: root.flowColor
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Label {
                    text: root.transfer.title || ""
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Rectangle {
                    objectName: "transfer-status-chip"
                    visible: (root.transfer.status || "").length > 0
                    radius: 8
                    implicitWidth: pill.implicitWidth + 12
                    implicitHeight: pill.implicitHeight + 4
                    color: root.transfer.statusRole === "success" || root.transfer.statusRole === "warning"
                           ? Qt.rgba(root.chipColor.r, root.chipColor.g, root.chipColor.b, 0.15)
                           : ZorvaneTheme.palette.secondary200
                    Label {
                        id: pill
                        anchors.centerIn: parent
                        text: root.transfer.statusLabel || ""
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: root.chipColor
                    }
                }
            }
            Label {
                text: [root.transfer.time || "", root.transfer.typeLabel || "", root.transfer.currency || ""]
                      .filter(part => part.length > 0).join(" • ")
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.caption.font
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
        Label {
            objectName: "transfer-amount"
            text: root.transfer.amount || ""
            textFormat: Text.PlainText
            font.bold: true
            color: root.flowColor
        }
    }
    ZorvaneTile {
        anchors.fill: parent
        radius: root.radius
        text: (root.transfer.title || "") + " " + (root.transfer.amount || "")
        onClicked: root.opened()
    }
}
