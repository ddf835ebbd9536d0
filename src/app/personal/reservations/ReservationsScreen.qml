import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Rentals
import Zorvane.Reservations
import Zorvane.Receipts

// The reservations ("Réservations") by role, and one reservation
// ("Réservation") with its payments and the withdraw or decline decision.
FocusedFlowScaffold {
    id: root
    objectName: "reservations-screen"
    property string reservationId: ""
    readonly property ReservationsScreenState screenState: ReservationsScreenState {
        reservationId: root.reservationId
        onNoticeRequested: (text, tone, key) => {
            if (!OperationFeedbackScope.show(text, tone, false, key))
                OperationFeedbackScope.present(text, tone)
        }
        onOpenRequested: (path) => {
            root.reloadOnReturn = true
            WidgetNavigator.push(path)
        }
    }
    property bool reloadOnReturn: false

    title: screenState.title
    showContextBanners: screenState.detail
    onVisibleChanged: {
        if (!visible)
            return
        if (reloadOnReturn) {
            reloadOnReturn = false
            screenState.reload()
        }
    }
    actions: [
        ZorvaneToolButton {
            objectName: "reservations-refresh"
            visible: root.screenState.signedIn
            enabled: !root.screenState.busy
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.reload()
        }
    ]

    Label {
        objectName: "reservations-signed-out"
        visible: !root.screenState.signedIn
        anchors.centerIn: parent
        text: "Connectez-vous pour ouvrir vos réservations."
        color: ZorvaneTheme.palette.textSecondary
    }

    Flickable {
        id: flick
        visible: root.screenState.signedIn
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}
        onDragEnded: if (contentY < -60 && !root.screenState.busy) root.screenState.reload()

        ColumnLayout {
            id: column
            x: 16
            y: 12
            width: flick.width - 32
            spacing: 12

            ProgressBar {
                visible: root.screenState.loading || root.screenState.busy
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "reservations-error"
                visible: root.screenState.errorText.length > 0
                title: "Réservations indisponibles"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                retryable: !root.screenState.busy
                onRetry: root.screenState.reload()
                Layout.fillWidth: true
            }

            // ---- list ----
            ZorvaneSectionTabs {
                objectName: "reservations-role"
                visible: !root.screenState.detail
                values: [1, 0]
                selected: root.screenState.role
                labelOf: (v) => v === 1 ? "Client" : "Prestataire"
                keyOf: (v) => v === 1 ? "reservations-role-customer" : "reservations-role-provider"
                onTabSelected: (v) => root.screenState.selectRole(v)
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "reservations-propose"
                visible: !root.screenState.detail && root.screenState.role === 0
                text: "Proposer une réservation"
                iconName: "add"
                variant: ZorvaneButton.Filled
                onClicked: root.screenState.propose()
            }
            Label {
                objectName: "reservations-empty"
                visible: !root.screenState.detail && root.screenState.emptyText.length > 0
                textFormat: Text.PlainText
                text: root.screenState.emptyText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.detail ? [] : root.screenState.rows
                delegate: ZorvaneItemDelegate {
                    id: rowItem
                    required property var modelData
                    objectName: "reservation-row-" + modelData.reservationId
                    Layout.fillWidth: true
                    padding: 14
                    background: Rectangle {
                        radius: 14
                        color: rowItem.hovered ? WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.06, ZorvaneTheme.palette.surface)
                                               : ZorvaneTheme.palette.surface
                        border.color: ZorvaneTheme.palette.border
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; text: rowItem.modelData.title; font.bold: true; color: ZorvaneTheme.palette.textPrimary; elide: Text.ElideRight; Layout.fillWidth: true }
                            Label { textFormat: Text.PlainText; text: rowItem.modelData.line; color: ZorvaneTheme.palette.textSecondary; elide: Text.ElideRight; Layout.fillWidth: true }
                        }
                        ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
                    }
                    onClicked: {
                        root.reloadOnReturn = true
                        WidgetNavigator.push(root.screenState.reservationRoute(modelData.reservationId))
                    }
                }
            }
            ZorvaneButton {
                objectName: "reservations-more"
                visible: !root.screenState.detail && root.screenState.hasMore
                text: "Voir plus"
                variant: ZorvaneButton.Text
                enabled: !root.screenState.loading
                onClicked: root.screenState.loadMore()
            }

            // ---- one reservation ----
            ColumnLayout {
                visible: root.screenState.detail && root.screenState.hasReservation
                spacing: 8
                Layout.fillWidth: true
                Label { objectName: "reservation-title"; textFormat: Text.PlainText; text: root.screenState.card.serviceLabel || ""; font.pixelSize: 22; font.bold: true; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                Label { textFormat: Text.PlainText; text: root.screenState.card.subtitle || ""; color: ZorvaneTheme.palette.primary; font.bold: true }
                Label {
                    objectName: "reservation-availability"
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: root.screenState.card.availability || ""
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.warning
                    Layout.fillWidth: true
                }
                Rectangle {
                    radius: 16
                    color: ZorvaneTheme.palette.surface
                    border.color: ZorvaneTheme.palette.border
                    implicitHeight: facts.implicitHeight + 28
                    Layout.fillWidth: true
                    ColumnLayout {
                        id: facts
                        anchors.fill: parent
                        anchors.margins: 14
                        spacing: 4
                        ZorvaneRows {
                            spacing: 4
                            model: root.screenState.card.facts || []
                            delegate: Label {
                                required property string modelData
                                textFormat: Text.PlainText
                                text: modelData
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textPrimary
                                width: parent ? parent.width : 0
                            }
                        }
                    }
                }
                Label { text: "Conditions d’annulation"; font.pixelSize: 16; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Accessible.role: Accessible.Heading }
                Label { textFormat: Text.PlainText; text: root.screenState.card.terms || ""; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                Label { visible: text.length > 0; textFormat: Text.PlainText; text: root.screenState.card.afterPayment || ""; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                OperationStatusBanner {
                    objectName: "reservation-pin-missing"
                    visible: root.screenState.pinMissing
                    title: "PIN requis"
                    message: "Configurez votre PIN de transaction pour payer."
                    tone: OperationFeedbackTone.Warning
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "reservation-pin-setup"
                    visible: root.screenState.pinMissing
                    text: "Configurer"
                    variant: ZorvaneButton.Outlined
                    onClicked: { root.screenState.dismissPinMissing(); WidgetNavigator.push("/change-pin") }
                }
                ZorvaneCheckBox {
                    objectName: "reservation-terms-accepted"
                    visible: root.screenState.asksTerms
                    text: "J’accepte ces conditions."
                    checked: root.screenState.termsAccepted
                    enabled: root.screenState.actionsEnabled && !root.screenState.outcome.busy
                    onToggled: root.screenState.termsAccepted = checked
                    Layout.fillWidth: true
                }
                // The payment's outcome, told once whatever its cause (the
                // terms, the balance, the PIN, the service), and its receipt.
                OperationStatusBanner {
                    id: paymentOutcome
                    objectName: "reservation-payment-outcome"
                    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                        target: paymentOutcome
                        shown: paymentOutcome.visible
                    }
                    visible: root.screenState.outcome.shown
                    title: root.screenState.outcome.title
                    message: root.screenState.outcome.text
                    tone: root.screenState.outcome.tone
                    retryable: false
                    Layout.fillWidth: true
                }
                ReceiptOfferButton {
                    objectName: "reservation-payment-receipt"
                    offered: root.screenState.outcome.hasReceipt
                    onClicked: root.screenState.outcome.openReceipt()
                }
                Repeater {
                    model: root.screenState.payments
                    delegate: Rectangle {
                        id: paymentCard
                        required property var modelData
                        objectName: "reservation-payment-" + modelData.index
                        radius: 14
                        color: ZorvaneTheme.palette.surface
                        border.color: ZorvaneTheme.palette.border
                        implicitHeight: paymentColumn.implicitHeight + 28
                        Layout.fillWidth: true
                        ColumnLayout {
                            id: paymentColumn
                            anchors.fill: parent
                            anchors.margins: 14
                            spacing: 4
                            Label { textFormat: Text.PlainText; text: paymentCard.modelData.line; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                            Label { visible: text.length > 0; textFormat: Text.PlainText; text: paymentCard.modelData.paidLine; color: ZorvaneTheme.palette.textSecondary }
                            TextEdit {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                textFormat: TextEdit.PlainText
                                visible: paymentCard.modelData.reference.length > 0
                                text: paymentCard.modelData.reference
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                            ZorvaneButton {
                                objectName: "reservation-pay-" + paymentCard.modelData.index
                                visible: paymentCard.modelData.payLabel.length > 0
                                text: paymentCard.modelData.payLabel
                                variant: ZorvaneButton.Filled
                                enabled: root.screenState.actionsEnabled && !root.screenState.outcome.busy
                                onClicked: root.screenState.pay(paymentCard.modelData.index)
                            }
                        }
                    }
                }
                ZorvaneButton {
                    objectName: "reservation-close"
                    visible: root.screenState.closeLabel.length > 0
                    text: root.screenState.closeLabel
                    variant: ZorvaneButton.Text
                    enabled: root.screenState.actionsEnabled
                    onClicked: root.screenState.closeProposal()
                }
            }
            Item { implicitHeight: 24 }
        }
    }

    BookingReviewDialog {
        review: root.screenState.review
    }
    Loader {
        active: root.screenState.form !== null
        sourceComponent: ReservationFormDialog {}
        onLoaded: item.form = root.screenState.form
    }
}
