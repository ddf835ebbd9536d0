import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.BankPartners

// The route /bank/history: the desk's cash operations with their filters,
// the summary of what is shown and one card per operation.
ZorvaneSliverScaffold {
    id: root
    objectName: "bank-history-screen"
    readonly property BankHistoryScreenState screenState: BankHistoryScreenState {
        id: history
        pageCurrent: root.current
    }

    function indexIn(list, value) {
        for (let i = 0; i < list.length; ++i) {
            if (list[i].value === value)
                return i
        }
        return 0
    }

    title: "Historique banque"
    maxContentWidth: 960
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    actions: [
        ZorvaneToolButton {
            objectName: "bank-history-refresh"
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Rafraichir"
            Accessible.name: "Rafraîchir"
            onClicked: history.load()
        }
    ]
    refreshEnabled: true
    refreshing: history.loading
    onRefreshRequested: history.load()

    ColumnLayout {
        width: Math.min(parent.width - 32, 960)
        x: (parent.width - width) / 2
        spacing: 12

        Item { implicitHeight: 4 }

        RowLayout {
            objectName: "bank-history-filters"
            spacing: 8
            Layout.fillWidth: true
            ZorvaneComboBox {
                objectName: "bank-history-type"
                model: history.typeOptions
                textRole: "label"
                valueRole: "value"
                currentIndex: root.indexIn(history.typeOptions, history.typeFilter)
                onActivated: index => history.chooseType(history.typeOptions[index].value)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            ZorvaneComboBox {
                objectName: "bank-history-status"
                model: history.statusOptions
                textRole: "label"
                valueRole: "value"
                currentIndex: root.indexIn(history.statusOptions, history.statusFilter)
                onActivated: index => history.chooseStatus(history.statusOptions[index].value)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            ZorvaneComboBox {
                objectName: "bank-history-currency"
                model: history.currencyOptions
                textRole: "label"
                valueRole: "value"
                currentIndex: root.indexIn(history.currencyOptions, history.currencyFilter)
                onActivated: index => history.chooseCurrency(history.currencyOptions[index].value)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }

        RowLayout {
            objectName: "bank-history-summary"
            spacing: 8
            Layout.fillWidth: true
            BankSummaryTile { icon: "receipt_long"; role: "primary"; value: history.operationsTile; caption: "Operations" }
            BankSummaryTile { icon: "south_west"; role: "success"; value: history.depositsTile; caption: "Dépôts affichés" }
            BankSummaryTile { icon: "north_east"; role: "warning"; value: history.withdrawalsTile; caption: "Retraits affichés" }
        }

        OperationStatusBanner {
            objectName: "bank-history-error"
            visible: history.errorText.length > 0
            tone: OperationFeedbackTone.Error
            title: "Erreur historique"
            message: history.errorText
            retryable: true
            onRetry: history.load()
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "bank-history-loading"
            visible: history.loading && history.cards.length === 0
            tone: OperationFeedbackTone.Pending
            title: "Chargement"
            message: "Recuperation de l historique banque..."
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "bank-history-empty"
            visible: !history.loading && history.cards.length === 0
            tone: OperationFeedbackTone.Info
            title: "Aucune operation"
            message: "Aucune operation banque ne correspond aux filtres."
            Layout.fillWidth: true
        }

        Repeater {
            model: history.cards
            delegate: BankPanel {
                id: card
                required property var modelData
                required property int index
                objectName: "bank-history-card-" + index
                readonly property color tone: ZorvaneTheme.palette[modelData.statusRole]
                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true
                    Rectangle {
                        width: 42; height: 42; radius: 10
                        color: Qt.rgba(card.tone.r, card.tone.g, card.tone.b, 0.14)
                        Layout.alignment: Qt.AlignTop
                        ZorvaneIcon { anchors.centerIn: parent; name: card.modelData.icon; color: card.tone }
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label { textFormat: Text.PlainText; text: card.modelData.title; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                        Label { text: card.modelData.customer; textFormat: Text.PlainText; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                        Label { text: card.modelData.reference; textFormat: Text.PlainText; elide: Text.ElideRight; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                        Label {
                            visible: card.modelData.createdAt.length > 0
                            text: card.modelData.createdAt
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: ZorvaneTheme.palette.textSecondary
                        }
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.alignment: Qt.AlignTop
                        Label { text: card.modelData.amount; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.alignment: Qt.AlignRight }
                        Label { textFormat: Text.PlainText; text: card.modelData.fee; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary; Layout.alignment: Qt.AlignRight }
                        Label { text: card.modelData.statusLabel; textFormat: Text.PlainText; font.pixelSize: 12; font.bold: true; color: card.tone; Layout.alignment: Qt.AlignRight }
                    }
                }
                CashReceiptPrintButton {
                    objectName: "bank-history-print-" + card.index
                    visible: card.modelData.receipt !== undefined && current
                    receipt: card.modelData.receipt
                    current: card.modelData.generation === history.printGeneration
                    Layout.alignment: Qt.AlignRight
                }
            }
        }
        Item { implicitHeight: 24 }
    }
}
