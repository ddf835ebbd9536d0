import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts

// The receipt of one paid listing period: its lines as the state wrote them
// (the references selectable, the technical ids in small print), the
// receipt actions when a receipt can be
// made, and what a paid period does not grant.
OperationSectionCard {
    id: root
    property var invoice: ({})

    ColumnLayout {
        width: parent ? parent.width : implicitWidth
        spacing: 6
        Label {
            text: "Reçu de visibilité payée"
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Repeater {
            model: root.invoice.lines || []
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                required property var modelData
                property bool technicalValue: modelData.secondary === true
                text: modelData.text
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: modelData.selectable
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                color: ZorvaneTheme.palette.textSecondary
                // The technical ids in small print.
                font.pixelSize: modelData.secondary === true ? 11 : 14
                Layout.fillWidth: true
            }
        }
        ConfirmedReceiptActions {
            visible: root.invoice.hasReceipt === true
            receipt: root.invoice.hasReceipt === true ? root.invoice.receipt : undefined
            Layout.fillWidth: true
        }
        Label {
            text: "Cette période payée ne remplace pas l’autorisation de vendre ; aucun renouvellement automatique."
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            font.pixelSize: 12
            Layout.fillWidth: true
        }
    }
}
