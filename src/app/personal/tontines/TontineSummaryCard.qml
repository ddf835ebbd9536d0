import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// What the tontine is and where its money stands: name and status, type,
// description, the figures, and what the group's cash holds.
OperationSectionCard {
    id: root
    property var summary: ({})
    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.summary.name || "Tontine"
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            TontineStatusChip { objectName: "tontine-summary-status"; status: root.summary.status || "open" }
        }
        Label {
            text: root.summary.typeLabel || "Tontine"
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ZorvaneTheme.palette.primary
        }
        Label {
            objectName: "tontine-summary-description"
            visible: text.length > 0
            text: root.summary.description || ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            TontineMetricTile { label: "Cotisation"; value: root.summary.contribution || ""; iconName: "payments" }
            TontineMetricTile {
                label: "Membres"; value: root.summary.members || ""; iconName: "people"
                tint: ZorvaneTheme.palette.info
            }
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            TontineMetricTile {
                label: "Encaisse"; value: root.summary.collected || ""; iconName: "savings"
                tint: ZorvaneTheme.palette.success
            }
            TontineMetricTile {
                label: "Verse"; value: root.summary.paidOut || ""; iconName: "outbound"
                tint: ZorvaneTheme.palette.warning
            }
        }
        // What the cash holds now, and what its requests took out of it.
        RowLayout {
            visible: (root.summary.cash || "").length > 0
            spacing: 10
            Layout.fillWidth: true
            TontineMetricTile {
                objectName: "tontine-summary-cash"
                label: "Caisse disponible"; value: root.summary.cash || ""; iconName: "account_balance_wallet"
                tint: ZorvaneTheme.palette.primary
            }
            TontineMetricTile {
                objectName: "tontine-summary-lent"
                label: "Demandes payées"; value: root.summary.lent || ""; iconName: "request_quote"
                tint: ZorvaneTheme.palette.info
            }
        }
        Label {
            objectName: "tontine-summary-loans"
            visible: text.length > 0
            text: root.summary.loanLine || ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
}
