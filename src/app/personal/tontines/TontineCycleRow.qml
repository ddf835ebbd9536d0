import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// One cycle: its number and beneficiary, its status, the share collected,
// and "Verser" for a manager once the cycle is ready.
OperationSectionCard {
    id: root
    property var row: ({})
    signal payoutRequested()
    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.row.title || ""
                textFormat: Text.PlainText
                font.bold: true
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            TontineStatusChip { status: root.row.status || "scheduled" }
        }
        ProgressBar {
            objectName: "tontine-cycle-progress"
            from: 0
            to: 1
            value: root.row.progress || 0
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.row.amounts || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "tontine-cycle-payout"
                visible: root.row.canPayout === true
                variant: ZorvaneButton.Text
                text: "Verser"
                iconName: "outbound"
                onClicked: root.payoutRequested()
            }
        }
    }
}
