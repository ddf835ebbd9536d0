import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// One payout: to whom for which cycle, the amount and when, its status.
OperationSectionCard {
    id: root
    property var row: ({})
    RowLayout {
        width: parent ? parent.width : 0
        spacing: 10
        ZorvaneIcon { name: "outbound"; color: ZorvaneTheme.palette.success }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: root.row.title || ""
                textFormat: Text.PlainText
                font.bold: true
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                text: root.row.line || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
        TontineStatusChip { status: root.row.status || "pending" }
    }
}
