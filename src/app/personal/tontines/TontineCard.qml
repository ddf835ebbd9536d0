import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One tontine of the list: name and status, contribution line, cycle
// progress and what the user still owes. The whole card opens the tontine.
OperationSectionCard {
    id: root
    property var row: ({})
    signal opened()

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.row.name || ""
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            TontineStatusChip { label: root.row.statusLabel || ""; role: root.row.statusRole || "info" }
        }
        Label {
            text: root.row.line || ""
            textFormat: Text.PlainText
            font.pixelSize: 13
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ProgressBar {
            value: root.row.progress || 0
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.row.cycleText || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                text: root.row.dueText || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: ZorvaneTheme.palette.warning
            }
        }
    }
    ZorvaneTile {
        parent: root
        anchors.fill: parent
        radius: root.radius
        text: root.row.name || ""
        onClicked: root.opened()
    }
}
