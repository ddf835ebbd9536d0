import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Rentals
import Zorvane.Receipts

// The rent agreements ("Loyers") by role, and one agreement ("Dossier de
// loyer") with its installments, its decisions and the rent payment.
FocusedFlowScaffold {
    id: root
    objectName: "rentals-screen"
    property string rentalId: ""
    readonly property RentalsScreenState screenState: RentalsScreenState {
        rentalId: root.rentalId
        onNoticeRequested: (text, tone, key) => {
            if (!OperationFeedbackScope.show(text, tone, false, key))
                OperationFeedbackScope.present(text, tone)
        }
        onOpenRequested: (path) => {
            root.reloadOnReturn = true
            WidgetNavigator.push(path)
        }
    }
    // An agreement opened from the list may have changed.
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
            objectName: "rentals-refresh"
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
        objectName: "rentals-signed-out"
        visible: !root.screenState.signedIn
        anchors.centerIn: parent
        text: "Connectez-vous pour consulter vos loyers."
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

            // ---- list ----
            ZorvaneSectionTabs {
                objectName: "rentals-role"
                visible: !root.screenState.detail
                values: [0, 1]
                selected: root.screenState.role
                labelOf: (v) => v === 0 ? "Propriétaire" : "Locataire"
                keyOf: (v) => v === 0 ? "rentals-role-landlord" : "rentals-role-tenant"
                onTabSelected: (v) => root.screenState.selectRole(v)
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "rentals-invite"
                visible: !root.screenState.detail && root.screenState.role === 0
                text: "Inviter un locataire"
                iconName: "person_add"
                variant: ZorvaneButton.Filled
                onClicked: root.screenState.invite()
            }
            ProgressBar {
                visible: root.screenState.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "rentals-error"
                visible: root.screenState.errorText.length > 0
                title: root.screenState.detail ? "Dossier à actualiser" : "Loyers indisponibles"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                retryable: !root.screenState.loading && !root.screenState.busy
                onRetry: root.screenState.reload()
                Layout.fillWidth: true
            }
            Label {
                objectName: "rentals-empty"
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
                    objectName: "rental-row-" + modelData.rentalId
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
                            Label { textFormat: Text.PlainText; text: rowItem.modelData.party; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true; elide: Text.ElideRight }
                            Label { textFormat: Text.PlainText; text: rowItem.modelData.line; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true; elide: Text.ElideRight }
                        }
                        ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
                    }
                    onClicked: {
                        root.reloadOnReturn = true
                        WidgetNavigator.push(root.screenState.rentalRoute(modelData.rentalId))
                    }
                }
            }
            ZorvaneButton {
                objectName: "rentals-more"
                visible: !root.screenState.detail && root.screenState.hasMore
                text: "Voir les dossiers suivants"
                variant: ZorvaneButton.Text
                enabled: !root.screenState.loading
                onClicked: root.screenState.loadMore()
            }

            // ---- one agreement ----
            Rectangle {
                objectName: "rental-card"
                visible: root.screenState.detail && root.screenState.hasAgreement
                radius: 16
                color: ZorvaneTheme.palette.surface
                border.color: ZorvaneTheme.palette.border
                implicitHeight: cardColumn.implicitHeight + 32
                Layout.fillWidth: true
                ColumnLayout {
                    id: cardColumn
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 4
                    Label { textFormat: Text.PlainText; text: root.screenState.card.unitLabel || ""; font.pixelSize: 20; font.bold: true; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                    Label { textFormat: Text.PlainText; text: root.screenState.card.status || ""; color: ZorvaneTheme.palette.primary; font.bold: true }
                    Label { textFormat: Text.PlainText; text: root.screenState.card.landlord || ""; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    Label { textFormat: Text.PlainText; text: root.screenState.card.tenant || ""; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    Label { textFormat: Text.PlainText; text: root.screenState.card.account || ""; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    Label { textFormat: Text.PlainText; text: root.screenState.card.rent || ""; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    Label { textFormat: Text.PlainText; text: root.screenState.card.start || ""; color: ZorvaneTheme.palette.textSecondary }
                    Label { visible: text.length > 0; textFormat: Text.PlainText; text: root.screenState.card.end || ""; color: ZorvaneTheme.palette.textSecondary }
                }
            }
            RowLayout {
                visible: root.screenState.detail && (root.screenState.canAnswer || root.screenState.endLabel.length > 0)
                spacing: 10
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "rental-accept"
                    visible: root.screenState.canAnswer
                    text: "Accepter"
                    variant: ZorvaneButton.Filled
                    enabled: root.screenState.actionsEnabled
                    onClicked: root.screenState.accept()
                }
                ZorvaneButton {
                    objectName: "rental-decline"
                    visible: root.screenState.canAnswer
                    text: "Refuser"
                    variant: ZorvaneButton.Outlined
                    enabled: root.screenState.actionsEnabled
                    onClicked: root.screenState.decline()
                }
                Item { Layout.fillWidth: true }
                ZorvaneButton {
                    objectName: "rental-end"
                    visible: root.screenState.endLabel.length > 0
                    text: root.screenState.endLabel
                    variant: ZorvaneButton.Text
                    enabled: root.screenState.actionsEnabled
                    onClicked: root.screenState.end()
                }
            }
            OperationStatusBanner {
                objectName: "rental-pin-missing"
                visible: root.screenState.pinMissing
                title: "PIN requis"
                message: "Configurez votre PIN de transaction pour payer ce loyer."
                tone: OperationFeedbackTone.Warning
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "rental-pin-setup"
                visible: root.screenState.pinMissing
                text: "Configurer"
                variant: ZorvaneButton.Outlined
                onClicked: { root.screenState.dismissPinMissing(); WidgetNavigator.push("/change-pin") }
            }
            // The rent payment's outcome, told once whatever its cause (the
            // card paid is the only field), and its receipt.
            OperationStatusBanner {
                id: paymentOutcome
                objectName: "rental-payment-outcome"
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
                objectName: "rental-payment-receipt"
                offered: root.screenState.outcome.hasReceipt
                onClicked: root.screenState.outcome.openReceipt()
            }
            Label {
                visible: root.screenState.showInstallments
                text: "Échéances"
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Accessible.role: Accessible.Heading
            }
            Label {
                objectName: "rental-installments-empty"
                visible: root.screenState.showInstallments && !root.screenState.loading
                         && root.screenState.errorText.length === 0 && root.screenState.installments.length === 0
                text: "Aucune échéance pour ce dossier."
                color: ZorvaneTheme.palette.textSecondary
            }
            Repeater {
                model: root.screenState.showInstallments ? root.screenState.installments : []
                delegate: Rectangle {
                    id: installment
                    required property var modelData
                    objectName: "rental-installment-" + modelData.index
                    radius: 14
                    color: ZorvaneTheme.palette.surface
                    border.color: ZorvaneTheme.palette.border
                    implicitHeight: instColumn.implicitHeight + 28
                    Layout.fillWidth: true
                    ColumnLayout {
                        id: instColumn
                        anchors.fill: parent
                        anchors.margins: 14
                        spacing: 4
                        Label { textFormat: Text.PlainText; text: installment.modelData.month; font.pixelSize: 16; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                        Label { textFormat: Text.PlainText; text: installment.modelData.line; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                        Label { objectName: "rental-installment-status"; textFormat: Text.PlainText; text: installment.modelData.status; font.bold: true; color: ZorvaneTheme.palette.primary }
                        TextEdit {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            textFormat: TextEdit.PlainText
                            visible: installment.modelData.reference.length > 0
                            text: installment.modelData.reference
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Label { visible: text.length > 0; textFormat: Text.PlainText; text: installment.modelData.paidLine; color: ZorvaneTheme.palette.textSecondary }
                        ConfirmedReceiptActions {
                            visible: installment.modelData.receipt !== undefined
                            receipt: installment.modelData.receipt
                            current: root.screenState.signedIn
                            Layout.fillWidth: true
                        }
                        ZorvaneButton {
                            objectName: "rental-pay-" + installment.modelData.index
                            visible: installment.modelData.canPay
                            text: "Payer ce loyer"
                            variant: ZorvaneButton.Filled
                            enabled: root.screenState.actionsEnabled
                            onClicked: root.screenState.pay(installment.modelData.index)
                        }
                    }
                }
            }
            ZorvaneButton {
                objectName: "rental-installments-more"
                visible: root.screenState.showInstallments && root.screenState.hasMore
                text: "Voir les échéances suivantes"
                variant: ZorvaneButton.Text
                enabled: root.screenState.actionsEnabled
                onClicked: root.screenState.loadMore()
            }
            Item { implicitHeight: 24 }
        }
    }

    BookingReviewDialog {
        review: root.screenState.review
    }
    Loader {
        active: root.screenState.invitation !== null
        sourceComponent: RentalInvitationDialog {}
        onLoaded: item.form = root.screenState.invitation
    }
}
