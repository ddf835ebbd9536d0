import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations
import Zorvane.MoneyStep

// "Transactions": "Recevoir" and "Retrait" above the account's movements,
// each with its direction, label, description and signed amount.
ColumnLayout {
    id: root
    required property OrganizationDetailScreenState screenState
    signal receiveRequested()
    signal withdrawRequested()
    readonly property MoneyStepOutcome withdrawal: screenState.withdrawalOutcome
    spacing: 8

    BusyIndicator {
        visible: root.screenState.listLoading && root.screenState.transactionRows.length === 0
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    RowLayout {
        visible: !(root.screenState.listLoading && root.screenState.transactionRows.length === 0)
        spacing: 10
        Layout.fillWidth: true
        ZorvaneButton {
            objectName: "organization-receive"
            text: "Recevoir"
            iconName: "south"
            enabled: !root.screenState.movementBusy
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: root.receiveRequested()
        }
        ZorvaneButton {
            objectName: "organization-withdraw"
            text: "Retrait"
            iconName: "north"
            variant: ZorvaneButton.Outlined
            busy: root.screenState.movementBusy
            enabled: !root.screenState.movementBusy && root.screenState.moneyActionsEnabled
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: root.withdrawRequested()
        }
    }
    // The last withdrawal's outcome, once its dialog closed, and its
    // receipt.
    OperationStatusBanner {
        objectName: "organization-withdrawal-told"
        visible: !root.screenState.movementBusy && root.withdrawal.actionText !== ""
        title: root.withdrawal.title
        message: root.withdrawal.actionText
        tone: root.withdrawal.tone
        retryable: false
        Layout.fillWidth: true
    }
    ReceiptOfferButton {
        objectName: "organization-withdrawal-receipt"
        offered: !root.screenState.movementBusy && root.withdrawal.hasReceipt
        onClicked: root.withdrawal.openReceipt()
    }
    OrganizationInlineEmpty {
        visible: !root.screenState.listLoading && root.screenState.transactionRows.length === 0
        text: "Aucune transaction"
    }
    Repeater {
        model: root.screenState.transactionRows
        delegate: Rectangle {
            id: movement
            required property var modelData
            readonly property color tint: modelData.incoming ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
            radius: 12
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
            implicitHeight: movementRow.implicitHeight + 24
            Layout.fillWidth: true
            RowLayout {
                id: movementRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                Rectangle {
                    width: 36; height: 36; radius: 18
                    color: Qt.rgba(movement.tint.r, movement.tint.g, movement.tint.b, 0.14)
                    ZorvaneIcon { anchors.centerIn: parent; name: movement.modelData.incoming ? "south" : "north"; color: movement.tint }
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label { text: movement.modelData.title; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                    Label {
                        visible: text !== ""
                        text: movement.modelData.subtitle
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    text: movement.modelData.amount
                    font.bold: true
                    color: movement.tint
                }
            }
        }
    }
}
