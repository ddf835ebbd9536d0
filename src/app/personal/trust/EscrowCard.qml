import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// One escrow: title and status, amount, both sides, conditions, the two
// confirmations, and while it is held the hint and the actions of the
// user's role.
OperationSectionCard {
    id: root
    property var card: ({})
    signal action(string kind)
    signal dispute()
    signal receiptAsked()
    // The control that started the card's last step.
    property Item started: null

    // After the card's step: the keys to its "Reçu" after a success that
    // offers one, else to the control that started it (or the card's first
    // action still shown).
    function takeFocus(applied) {
        if (applied && toldReceipt.visible) {
            toldReceipt.forceActiveFocus(Qt.OtherFocusReason)
            return
        }
        const controls = [root.started, deliveryButton, receiptButton, cancelButton, disputeButton]
        for (const control of controls) {
            if (control && control.visible && control.enabled) {
                control.forceActiveFocus(Qt.OtherFocusReason)
                return
            }
        }
        toldBanner.forceActiveFocus(Qt.OtherFocusReason)
    }

    component ConfirmationChip: RowLayout {
        id: chip
        property string label: ""
        property bool set: false
        spacing: 4
        ZorvaneIcon {
            name: chip.set ? "check_circle" : "hourglass_empty"
            size: 16
            color: chip.set ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textSecondary
        }
        Label {
            text: chip.label + (chip.set ? " OK" : " attendue")
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: chip.set ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textSecondary
        }
    }

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.card.title || ""
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            TontineStatusChip { label: root.card.statusLabel || ""; role: root.card.statusRole || "info" }
        }
        Label {
            text: root.card.amountText || ""
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        Label {
            text: root.card.beneficiaryText || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Label {
            text: root.card.payerText || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: root.card.conditions || ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Flow {
            spacing: 14
            Layout.fillWidth: true
            ConfirmationChip { label: "Remise"; set: root.card.delivered === true }
            ConfirmationChip { label: "Réception"; set: root.card.received === true }
        }
        Label {
            visible: root.card.disputed === true
            text: "Zorvane examine le litige. Les fonds restent en séquestre."
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            textFormat: Text.PlainText
            text: root.card.hint || ""
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        // The last outcome of this escrow's own actions, told here once, in
        // a place kept above its actions while it is held: a refusal moves
        // none of them.
        ToldPlace {
            keeps: root.card.pending === true
            lines: 2
            withReceipt: true
            OperationStatusBanner {
                id: toldBanner
                objectName: "escrow-card-told"
                visible: (root.card.toldText || "").length > 0
                title: root.card.toldTitle || ""
                message: root.card.toldText || ""
                tone: root.card.toldTone ?? OperationFeedbackTone.Info
                retryable: false
                Layout.fillWidth: true
            }
            ReceiptOfferButton {
                id: toldReceipt
                objectName: "escrow-card-told-receipt"
                offered: root.card.toldReceipt === true
                onClicked: root.receiptAsked()
            }
        }
        Flow {
            visible: root.card.pending === true
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                id: deliveryButton
                objectName: "escrow-delivery"
                visible: root.card.showDelivery === true
                text: "Déclarer l’envoi ou la remise"
                iconName: "local_shipping"
                enabled: root.card.actionsEnabled === true
                onClicked: { root.started = deliveryButton; root.action("delivery") }
            }
            ZorvaneButton {
                id: receiptButton
                objectName: "escrow-receipt"
                visible: root.card.showReceipt === true
                text: "Accepter la réception"
                iconName: "inventory_2"
                enabled: root.card.actionsEnabled === true
                onClicked: { root.started = receiptButton; root.action("receipt") }
            }
            ZorvaneButton {
                id: cancelButton
                objectName: "escrow-cancel"
                visible: root.card.showCancel === true
                text: "Annuler"
                iconName: "undo"
                variant: ZorvaneButton.Outlined
                enabled: root.card.actionsEnabled === true
                onClicked: { root.started = cancelButton; root.action("cancel") }
            }
            ZorvaneButton {
                id: disputeButton
                objectName: "escrow-dispute"
                text: "Litige"
                iconName: "warning"
                variant: ZorvaneButton.Outlined
                danger: true
                enabled: root.card.actionsEnabled === true
                onClicked: { root.started = disputeButton; root.dispute() }
            }
        }
    }
}
