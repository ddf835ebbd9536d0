import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.CashPointDesk

// The withdrawals customers authorised for this cash point, at the top of
// the handover's entry view: one card per ticket with what the cashier may
// do with it.
ColumnLayout {
    id: root
    objectName: "cabine-pending-withdrawals"
    required property CabineWithdrawScreenState screenState
    spacing: 10

    Label {
        text: "Retraits autorisés par les clients"
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    Label {
        text: "Les retraits confirmés pour cette cabine apparaissent ici. Vérifiez le client présent et prenez son ticket en charge avant de remettre les espèces."
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "cabine-pending-refresh"
        text: "Actualiser les retraits clients"
        variant: ZorvaneButton.Outlined
        iconName: "refresh"
        enabled: !root.screenState.listLoading && !root.screenState.busy
        onClicked: root.screenState.refreshPending()
    }
    ProgressBar {
        visible: root.screenState.listLoading
        indeterminate: true
        Layout.fillWidth: true
    }
    Label {
        objectName: "cabine-pending-error"
        visible: root.screenState.listError.length > 0
        text: root.screenState.listError
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.danger
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        visible: root.screenState.listError.length === 0 && !root.screenState.listLoading
                 && root.screenState.pendingRows.length === 0
        text: "Aucun retrait client en attente dans cette cabine."
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Repeater {
        model: root.screenState.pendingRows
        delegate: Rectangle {
            id: card
            required property var modelData
            required property int index
            objectName: "cabine-pending-row-" + index
            Layout.fillWidth: true
            radius: 14
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
            implicitHeight: rowColumn.implicitHeight + 28
            ColumnLayout {
                id: rowColumn
                anchors.fill: parent
                anchors.margins: 14
                spacing: 4
                Label {
                    text: card.modelData.amountText
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: card.modelData.whoText
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    visible: card.modelData.accountText.length > 0
                    text: card.modelData.accountText
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    text: card.modelData.codeText
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    visible: card.modelData.action === "review"
                    text: "Examiner le complément"
                    enabled: !root.screenState.busy
                    Layout.topMargin: 6
                    Layout.maximumWidth: rowColumn.width
                    onClicked: root.screenState.reviewRow(card.index)
                }
                Label {
                    visible: card.modelData.action === "blocked"
                    text: "Remise déjà prise en charge ou à vérifier : ne payez pas une seconde fois."
                    color: ZorvaneTheme.palette.warning
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                }
                ZorvaneButton {
                    objectName: "cabine-pending-claim-" + card.index
                    visible: card.modelData.action === "claim"
                    text: "Vérifier ce retrait et prendre en charge"
                    iconName: "check"
                    enabled: !root.screenState.busy && !root.screenState.listLoading
                    Layout.topMargin: 6
                    Layout.maximumWidth: rowColumn.width
                    onClicked: root.screenState.claimRow(card.index)
                }
                // What the claim or the review pressed here was told.
                CabineWithdrawNotice {
                    screenState: root.screenState
                    place: "row"
                    ticket: card.modelData.ticketCode
                }
            }
        }
    }
    ZorvaneButton {
        visible: root.screenState.hasMorePending
        text: "Voir les retraits suivants"
        variant: ZorvaneButton.Text
        enabled: !root.screenState.listLoading && !root.screenState.busy
        onClicked: root.screenState.morePending()
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: 4
        implicitHeight: 1
        color: ZorvaneTheme.palette.border
    }
}
