import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.GroupFinance

// Where a reserve held for a beneficiary stands and the payouts confirmed
// from it, each with its receipt. The hosting page gives the amounts and
// the pages of payouts; `loadMoreRequested` asks it for the next page.
OperationSectionCard {
    id: root
    objectName: "reserved-payout-panel"
    property string currency: ""
    property var paidAmount
    property var payableAmount
    property var protectedAmount
    property var payouts: []
    property bool hasMore: false
    property bool loadingMore: false
    // Whether the receipts still belong to the visible session and page.
    property bool current: true
    signal loadMoreRequested()

    ReservedPayoutPanelState {
        id: panel
        currency: root.currency
        paidAmount: root.paidAmount
        payableAmount: root.payableAmount
        protectedAmount: root.protectedAmount
        payouts: root.payouts
    }

    ColumnLayout {
        width: parent.width
        spacing: 6
        Label {
            text: "Versements et réserve"
            font.pixelSize: 20
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            objectName: "reserved-payout-paid"
            textFormat: Text.PlainText
            text: "Déjà versé : " + panel.paidText
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            textFormat: Text.PlainText
            text: "Participations disponibles : " + panel.payableText
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            textFormat: Text.PlainText
            text: "En attente de vérification : " + panel.protectedText
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            text: "Chaque versement exige un devis et votre PIN. Les participations protégées restent réservées : elles ne sont pas incluses dans ce versement. Après vérification, un nouveau versement peut être confirmé. Les plafonds du compte destinataire restent applicables."
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Repeater {
            model: panel.cards
            delegate: Rectangle {
                id: card
                required property var modelData
                objectName: "reserved-payout-" + modelData.operationId
                radius: 12
                color: ZorvaneTheme.palette.appBackground
                border.color: ZorvaneTheme.palette.border
                implicitHeight: lines.implicitHeight + 24
                Layout.fillWidth: true
                ColumnLayout {
                    id: lines
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 4
                    Label {
                        textFormat: Text.PlainText
                        text: card.modelData.headline
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    TextEdit {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: card.modelData.referenceText
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        color: ZorvaneTheme.palette.textSecondary
                        selectionColor: ZorvaneTheme.palette.primary
                        font.pixelSize: 13
                        wrapMode: TextEdit.Wrap
                        Layout.fillWidth: true
                    }
                    Repeater {
                        model: [card.modelData.accountText, card.modelData.holderText, card.modelData.labelText,
                                card.modelData.reserveText, "Frais : 0"]
                        delegate: Label {
                            required property string modelData
                            visible: modelData.length > 0
                            text: modelData
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    ConfirmedReceiptActions {
                        receipt: card.modelData.receipt
                        current: root.current
                        compact: true
                        Layout.fillWidth: true
                    }
                }
            }
        }
        ZorvaneButton {
            objectName: "reserved-payout-more"
            visible: root.hasMore
            text: root.loadingMore ? "Chargement…" : "Charger plus de versements"
            variant: ZorvaneButton.Text
            enabled: !root.loadingMore
            onClicked: root.loadMoreRequested()
        }
    }
}
