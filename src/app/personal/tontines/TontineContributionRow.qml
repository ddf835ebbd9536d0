import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// One contribution: who owes it for which cycle, what is paid of what is
// required, its status, and the actions the page gives it.
OperationSectionCard {
    id: root
    property var row: ({})
    property bool viewerManages: false
    signal payRequested()
    signal waiveRequested()
    signal reopenRequested()
    RowLayout {
        width: parent ? parent.width : 0
        spacing: 8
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
        TontineRowAction {
            objectName: "tontine-contribution-pay"
            visible: root.row.canPay === true
            label: "Payer"
            iconName: "credit_card"
            onClicked: root.payRequested()
        }
        TontineRowAction {
            objectName: "tontine-contribution-waive"
            visible: root.viewerManages && root.row.canWaive === true
            label: "Exonerer"
            iconName: "do_not_disturb"
            onClicked: root.waiveRequested()
        }
        TontineRowAction {
            objectName: "tontine-contribution-reopen"
            visible: root.viewerManages && root.row.canReopen === true
            label: "Reactiver"
            iconName: "restart_alt"
            onClicked: root.reopenRequested()
        }
    }
}
