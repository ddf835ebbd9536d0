import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Shell
import Zorvane.Votes

// The accounting of one vote over the root votes administration: the
// totals per currency and the paged register of the ballot payments. It
// shows nothing but the sign-in text once the session that opened it is
// no longer the current one.
BottomSheet {
    id: root
    objectName: "vote-finance-sheet"

    property string voteId: ""
    readonly property VoteFinanceSheetState sheetState: VoteFinanceSheetState { voteId: root.voteId }

    heading: "Comptabilité du scrutin"
    maxHeightRatio: 0.88

    // Opens for a signed-in, unlocked root only; false when nothing opened.
    function show(id) {
        if (!sheetState.mayOpen())
            return false
        root.voteId = id
        sheetState.actorId = WalletApp.auth ? WalletApp.auth.userId : ""
        sheetState.open()
        root.open()
        return true
    }
    onClosed: sheetState.close()

    component Stat: RowLayout {
        property string label: ""
        property string value: ""
        property string key: ""
        width: parent ? parent.width : 640
        spacing: 8
        Label {
            text: parent.label
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            topPadding: 3
            bottomPadding: 3
            Layout.fillWidth: true
        }
        Label {
            objectName: parent.key
            text: parent.value
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignRight
            font.weight: Font.DemiBold
            color: ZorvaneTheme.palette.textPrimary
            topPadding: 3
            bottomPadding: 3
            Layout.maximumWidth: parent.width * 0.55
        }
    }

    Label {
        x: 20
        width: parent.width - 40
        visible: !root.sheetState.canRead
        objectName: "vote-finance-signin"
        text: "Ouvrez une session Root pour consulter ce registre."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textPrimary
        bottomPadding: 24
    }

    Column {
        x: 20
        width: Math.min(parent.width - 40, 680)
        visible: root.sheetState.canRead
        bottomPadding: 24

        Label {
            width: parent.width
            visible: text.length > 0
            text: root.sheetState.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        Label {
            width: parent.width
            topPadding: 10
            text: "Les recettes sont rapprochées du grand livre et ventilées par devise. Le net par scrutin ne représente pas le solde du compte partagé."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
        }
        Item {
            width: parent.width
            height: 20
            visible: root.sheetState.loading
            ProgressBar {
                objectName: "vote-finance-progress"
                anchors.bottom: parent.bottom
                width: parent.width
                indeterminate: true
                Accessible.name: "Chargement du registre"
            }
        }
        RowLayout {
            width: parent.width
            visible: root.sheetState.failed
            Label {
                objectName: "vote-finance-failed"
                text: "Impossible d’actualiser le registre."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "vote-finance-retry"
                text: "Réessayer"
                variant: ZorvaneButton.Text
                onClicked: root.sheetState.retry()
            }
        }
        Label {
            width: parent.width
            visible: root.sheetState.hasFinance && root.sheetState.currencies.length === 0
            text: "Aucun bulletin enregistré."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            topPadding: 18
            bottomPadding: 18
        }
        Repeater {
            model: root.sheetState.currencies
            delegate: Column {
                required property var modelData
                required property int index
                width: parent.width
                topPadding: 16
                Label {
                    text: modelData.currency
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                    color: ZorvaneTheme.palette.textPrimary
                }
                Stat { key: "vote-finance-gross-" + index; label: "Recettes encaissées"; value: modelData.gross }
                Stat { label: "Remboursements comptabilisés"; value: modelData.refunded }
                Stat { key: "vote-finance-net-" + index; label: "Recettes nettes"; value: modelData.net }
                Stat { label: "Montant à rapprocher"; value: modelData.unreconciled }
                Stat { label: "Bulletins payants rapprochés"; value: modelData.reconciled }
                Stat { label: "Bulletins gratuits comptés"; value: modelData.free }
            }
        }
        Column {
            width: parent.width
            visible: root.sheetState.hasFinance
            topPadding: 24
            Label {
                text: "Registre des paiements"
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
            }
            Label {
                visible: root.sheetState.receipts.length === 0
                text: "Aucun paiement à afficher."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
            }
            Repeater {
                model: root.sheetState.receipts
                delegate: Column {
                    required property var modelData
                    width: parent.width
                    topPadding: 14
                    Stat { label: modelData.status; value: modelData.amount }
                    Label {
                        width: parent.width
                        text: modelData.date
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                    }
                    TextEdit {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        text: modelData.reference
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                    }
                    Label {
                        visible: modelData.account !== undefined
                        width: parent.width
                        text: modelData.account !== undefined ? modelData.account : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Label {
                        visible: modelData.entry !== undefined
                        width: parent.width
                        text: modelData.entry !== undefined ? modelData.entry : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Label {
                        visible: modelData.refundedAmount !== undefined
                        width: parent.width
                        text: modelData.refundedAmount !== undefined ? modelData.refundedAmount : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textPrimary
                    }
                }
            }
            RowLayout {
                width: parent.width
                visible: root.sheetState.pagerShown
                ZorvaneButton {
                    objectName: "vote-finance-previous"
                    text: "Précédent"
                    variant: ZorvaneButton.Text
                    enabled: !root.sheetState.loading && root.sheetState.page !== 1
                    onClicked: root.sheetState.previousPage()
                }
                Item { Layout.fillWidth: true }
                Label {
                    objectName: "vote-finance-page"
                    text: "Page " + root.sheetState.page
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                }
                Item { Layout.fillWidth: true }
                ZorvaneButton {
                    objectName: "vote-finance-next"
                    text: "Suivant"
                    variant: ZorvaneButton.Text
                    enabled: !root.sheetState.loading && root.sheetState.hasNext
                    onClicked: root.sheetState.nextPage()
                }
            }
        }
    }
}
