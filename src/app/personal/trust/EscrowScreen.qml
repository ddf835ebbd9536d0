import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Trust

// "Sequestre": a protected payment the service holds until the seller has
// declared the handover and the buyer has confirmed receipt. The creation
// form above the user's escrows and their actions.
FocusedFlowScaffold {
    id: root
    objectName: "escrow-screen"
    // The contacts page's ContactEscrowIntent, when it opened the page.
    property var intent: null
    readonly property EscrowScreenState screenState: EscrowScreenState {
        intent: root.intent
        pageCurrent: root.current
        onDisputeRequested: escrowId => {
            disputeDialog.escrowId = escrowId
            disputeDialog.open()
        }
        // The keys go back to the card's control (or its "Reçu"), once the
        // dialogs of the step have given theirs back.
        onCardStepEnded: (escrowId, applied) => Later.call(root, function() {
            for (let i = 0; i < cardRepeater.count; ++i) {
                const item = cardRepeater.itemAt(i)
                if (item && item.card.escrowId === escrowId) {
                    item.takeFocus(applied)
                    return
                }
            }
        })
    }

    title: "Sequestre"
    showContextBanners: true
    onVisibleChanged: if (!visible) disputeDialog.close()

    EscrowDisputeDialog {
        id: disputeDialog
        parent: Overlay.overlay
        onSubmitted: (escrowId, reason) => root.screenState.submitDispute(escrowId, reason)
    }

    // The shared scanner sheet, made when first asked for, by its address.
    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Trust] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root, {
                title: "Scanner le beneficiaire",
                instruction: "Le beneficiaire affiche son QR Zorvane"
            })
            scannerSheet.payloadChosen.connect(function (payload) { root.screenState.scanned(payload) })
        }
        scannerSheet.open()
    }

    actions: [
        ZorvaneToolButton {
            objectName: "escrow-refresh"
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.refresh()
        }
    ]

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: scroll.availableWidth - 32
            x: 16
            spacing: 14

            Item { implicitHeight: 4 }
            OperationStatusBanner {
                objectName: "escrow-feedback"
                visible: root.screenState.feedback.length > 0 && root.screenState.toldEscrow.length === 0
                title: root.screenState.feedbackTitle
                message: root.screenState.feedback
                tone: root.screenState.feedbackTone
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "escrow-error"
                visible: root.screenState.holderError.length > 0
                title: "Erreur"
                message: root.screenState.holderError
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.refresh()
                Layout.fillWidth: true
            }

            OperationSectionCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent ? parent.width : 0
                    spacing: 10
                    Label {
                        text: "Nouveau paiement protege"
                        font.pixelSize: 16
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    ZorvaneTextField {
                        objectName: "escrow-title"
                        label: "Objet"
                        text: root.screenState.title
                        errorText: root.screenState.formErrors.title || ""
                        onTextEdited: root.screenState.title = text
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        objectName: "escrow-beneficiary"
                        label: "Beneficiaire Zorvane"
                        placeholderText: "Telephone, email ou ID utilisateur"
                        text: root.screenState.beneficiary
                        errorText: root.screenState.formErrors.beneficiary || root.screenState.outcome.recipientText
                        onTextEdited: {
                            root.screenState.typeBeneficiary(text)
                            root.screenState.outcome.dismiss()
                        }
                        Layout.fillWidth: true
                    }
                    ZorvaneQrIdentityCard {
                        visible: root.screenState.hasScan
                        identity: root.screenState.scannedIdentity
                        framed: true
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "escrow-scan"
                        text: "Scanner son QR"
                        iconName: "qr_code_scanner"
                        variant: ZorvaneButton.Outlined
                        onClicked: root.openScanner()
                        Layout.alignment: Qt.AlignRight
                    }
                    RowLayout {
                        spacing: 10
                        Layout.fillWidth: true
                        ZorvaneTextField {
                            objectName: "escrow-amount"
                            label: "Montant"
                            amount: true
                            text: root.screenState.amount
                            errorText: root.screenState.formErrors.amount || root.screenState.outcome.amountText
                            onTextEdited: {
                                root.screenState.amount = text
                                root.screenState.outcome.dismiss()
                            }
                            Layout.fillWidth: true
                        }
                        ZorvaneComboBox {
                            objectName: "escrow-currency"
                            label: "Devise"
                            model: ["USD", "CDF"]
                            currentIndex: root.screenState.currency === "CDF" ? 1 : 0
                            onActivated: index => root.screenState.currency = index === 1 ? "CDF" : "USD"
                            Layout.preferredWidth: 120
                        }
                    }
                    ZorvaneTextArea {
                        objectName: "escrow-conditions"
                        label: "Conditions de liberation"
                        minimumLines: 3
                        maximumLines: 3
                        text: root.screenState.conditions
                        onTextChanged: root.screenState.conditions = text
                        Layout.fillWidth: true
                    }
                    OperationStatusBanner {
                        objectName: "escrow-second"
                        visible: root.screenState.secondEscrowAsked
                        title: "Séquestre à vérifier"
                        message: "La création précédente de ce séquestre n’est pas confirmée. Vérifiez la liste « Mes sequestres » : s’il y figure déjà, n’en créez pas un second."
                        tone: OperationFeedbackTone.Warning
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "escrow-confirm-second"
                        visible: root.screenState.secondEscrowAsked
                        text: "Créer un second séquestre"
                        iconName: "add"
                        variant: ZorvaneButton.Outlined
                        enabled: root.screenState.canConfirmSecondEscrow
                        onClicked: root.screenState.confirmSecondEscrow()
                        Layout.fillWidth: true
                    }
                    // The creation's outcome, told once beside its action, and
                    // its receipt.
                    OperationStatusBanner {
                        objectName: "escrow-outcome"
                        visible: root.screenState.outcome.actionText.length > 0
                        title: root.screenState.outcome.title
                        message: root.screenState.outcome.actionText
                        tone: root.screenState.outcome.tone
                        retryable: false
                        Layout.fillWidth: true
                    }
                    ReceiptOfferButton {
                        objectName: "escrow-receipt"
                        offered: root.screenState.outcome.hasReceipt
                        onClicked: root.screenState.outcome.openReceipt()
                    }
                    ZorvaneButton {
                        objectName: "escrow-create"
                        text: "Bloquer les fonds"
                        iconName: "lock"
                        busy: root.screenState.busy
                        enabled: root.screenState.canCreate
                        onClicked: root.screenState.create()
                        Layout.fillWidth: true
                    }
                }
            }

            Label {
                text: "Mes sequestres"
                font.pixelSize: 17
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.topMargin: 4
            }
            // A card's money step, told once beside the list, and its
            // receipt.
            OperationStatusBanner {
                objectName: "escrow-card-outcome"
                visible: root.screenState.cardOutcome.actionText.length > 0 && root.screenState.toldEscrow.length === 0
                title: root.screenState.cardOutcome.title
                message: root.screenState.cardOutcome.actionText
                tone: root.screenState.cardOutcome.tone
                retryable: false
                Layout.fillWidth: true
            }
            ReceiptOfferButton {
                objectName: "escrow-card-receipt"
                offered: root.screenState.cardOutcome.hasReceipt && root.screenState.toldEscrow.length === 0
                onClicked: root.screenState.cardOutcome.openReceipt()
            }
            OperationStatusBanner {
                objectName: "escrow-loading"
                visible: root.screenState.showLoading
                title: "Chargement"
                message: "Recuperation des sequestres..."
                tone: OperationFeedbackTone.Pending
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "escrow-empty"
                visible: root.screenState.showEmpty
                title: "Aucun sequestre"
                message: "Creez un paiement protege pour commencer."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            // By count: a new reading of the list updates the cards in
            // place, so the control that has the keys stays where it is.
            Repeater {
                id: cardRepeater
                model: root.screenState.cards.length
                delegate: EscrowCard {
                    required property int index
                    card: root.screenState.cards[index] ?? ({})
                    Layout.fillWidth: true
                    onAction: kind => root.screenState.runAction(card.escrow, kind)
                    onDispute: root.screenState.dispute(card.escrow)
                    onReceiptAsked: root.screenState.cardOutcome.openReceipt()
                }
            }
            Item { implicitHeight: 16 }
        }
    }
}
