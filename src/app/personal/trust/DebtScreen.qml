import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Trust

// "Dette": loans between users. The agreements of the user, or one
// agreement opened by its id, behind the service's capabilities.
FocusedFlowScaffold {
    id: root
    objectName: "debt-screen"
    // The route's inputs: a ContactPaymentIntent, a DebtProposalMode, the
    // path's debt id.
    property var contact: null
    property var proposalMode: null
    property string debtId: ""
    readonly property DebtScreenState screenState: DebtScreenState {
        contact: root.contact
        proposalMode: root.proposalMode
        debtId: root.debtId
    }

    title: "Dette"
    showContextBanners: true

    // A page opened from here; the list is read again once it is closed.
    property bool awaitingReturn: false
    function openDebtRoute(location, extra) {
        awaitingReturn = true
        WidgetNavigator.pushWith(location, extra)
    }
    onVisibleChanged: {
        if (!visible)
            return
        if (awaitingReturn) {
            awaitingReturn = false
            screenState.refresh()
        }
    }

    actions: [
        ZorvaneToolButton {
            objectName: "debt-refresh"
            visible: root.screenState.signedIn
            enabled: !root.screenState.busy
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.refresh()
        }
    ]

    // The review of the terms, then the PIN; "Session modifiée" once the
    // session or the money account changed.
    DebtMessageDialog {
        objectName: "debt-review-dialog"
        parent: Overlay.overlay
        shown: root.screenState.reviewOpen
        title: root.screenState.reviewTitle
        message: root.screenState.reviewText
        acceptText: root.screenState.reviewStale ? "" : "Continuer avec mon PIN"
        rejectText: root.screenState.reviewStale ? "Fermer" : "Retour"
        onAnswered: proceed => root.screenState.answerReview(proceed)
    }
    DebtAmountDialog {
        parent: Overlay.overlay
        screenState: root.screenState
    }

    Label {
        anchors.centerIn: parent
        visible: !root.screenState.signedIn
        text: "Ouvrez votre session pour continuer."
        color: ZorvaneTheme.palette.textPrimary
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: root.screenState.signedIn && root.screenState.loading
        running: visible
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        visible: root.screenState.signedIn && !root.screenState.loading
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: Math.min(scroll.availableWidth - 32, 760)
            x: (scroll.availableWidth - width) / 2
            spacing: 14

            Item { implicitHeight: 4 }
            ProgressBar {
                visible: root.screenState.busy
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "debt-unavailable"
                visible: root.screenState.page === "unavailable"
                title: "Dette indisponible"
                message: root.screenState.unavailableText
                tone: OperationFeedbackTone.Info
                retryable: true
                onRetry: root.screenState.refresh()
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "debt-notice"
                visible: root.screenState.notice.length > 0
                title: "Dette"
                message: root.screenState.notice
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }

            // The list of the user's agreements.
            ColumnLayout {
                visible: root.screenState.page === "list"
                spacing: 12
                Layout.fillWidth: true
                Label {
                    text: "Empruntez ou prêtez à un autre utilisateur Zorvane. Vous pouvez suivre vos accords et leurs remboursements ici."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                GridLayout {
                    // Side by side when both fit, else one above the other.
                    columns: width < 520 ? 1 : 2
                    columnSpacing: 10
                    rowSpacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "debt-borrow"
                        text: "Demander un prêt"
                        enabled: !root.screenState.busy
                        Layout.fillWidth: true
                        onClicked: root.openDebtRoute("/debts", root.screenState.modeOf("borrower"))
                    }
                    ZorvaneButton {
                        objectName: "debt-lend"
                        text: "Prêter de l’argent"
                        variant: ZorvaneButton.Outlined
                        enabled: !root.screenState.busy
                        Layout.fillWidth: true
                        onClicked: root.openDebtRoute("/debts", root.screenState.modeOf("lender"))
                    }
                }
                Label {
                    objectName: "debt-empty"
                    visible: root.screenState.cards.length === 0
                    text: "Aucun accord de dette."
                    color: ZorvaneTheme.palette.textSecondary
                }
                Repeater {
                    model: root.screenState.cards
                    delegate: OperationSectionCard {
                        id: card
                        required property var modelData
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent ? parent.width : 0
                            spacing: 4
                            Label {
                                text: card.modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "debt-card-amount"
                                text: card.modelData.amount || ""
                                textFormat: Text.PlainText
                                font.bold: true
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                text: card.modelData.subtitle
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                        ZorvaneTile {
                            anchors.fill: parent
                            radius: 12
                            text: card.modelData.title + " · " + (card.modelData.amount || "")
                            onClicked: root.openDebtRoute("/debts/" + encodeURIComponent(card.modelData.debtId), undefined)
                        }
                    }
                }
            }

            // The proposal form: opened by a role or from a contact.
            DebtProposalPage {
                visible: root.screenState.page === "proposal"
                form: root.screenState.form
                Layout.fillWidth: true
            }

            // One agreement: its status and its terms.
            ColumnLayout {
                visible: root.screenState.page === "detail"
                spacing: 10
                Layout.fillWidth: true
                Label {
                    objectName: "debt-status"
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: root.screenState.detailStatus
                    font.pixelSize: 18
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                }
                Label {
                    objectName: "debt-terms"
                    text: root.screenState.detailTerms
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.screenState.reminderShown
                    text: "Les rappels d’échéance arrivent dans la cloche Zorvane selon vos préférences."
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "debt-progress"
                    visible: root.screenState.progressLines.length > 0
                    text: root.screenState.progressLines.join("\n")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Flow {
                    spacing: 8
                    visible: root.screenState.detailActions.length > 0
                    Layout.fillWidth: true
                    Repeater {
                        model: root.screenState.detailActions
                        delegate: ZorvaneButton {
                            required property var modelData
                            objectName: "debt-action-" + modelData.action
                            text: modelData.text
                            variant: modelData.filled ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                            enabled: modelData.enabled
                            onClicked: root.screenState.act(modelData.action)
                        }
                    }
                }
                // The payment's outcome, told once beside the buttons that
                // made it, with its receipt.
                OperationStatusBanner {
                    objectName: "debt-payment-outcome"
                    // While the amount is asked, its refusal is told in
                    // the dialog, beside the amount.
                    visible: root.screenState.outcome.shown && !root.screenState.amountOpen
                    title: root.screenState.outcome.title
                    message: root.screenState.outcome.text
                    tone: root.screenState.outcome.tone
                    retryable: false
                    Layout.fillWidth: true
                }
                ReceiptOfferButton {
                    objectName: "debt-payment-receipt"
                    offered: root.screenState.outcome.hasReceipt
                    about: "Ouvrir le reçu du paiement"
                    onClicked: root.screenState.outcome.openReceipt()
                }
                Label {
                    visible: root.screenState.movements.length > 0
                    text: "Mouvements de cet accord"
                    font.pixelSize: 16
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.topMargin: 6
                }
                Repeater {
                    model: root.screenState.movements
                    delegate: ColumnLayout {
                        id: movement
                        required property var modelData
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            text: movement.modelData.title
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                        }
                        Label {
                            visible: text.length > 0
                            text: movement.modelData.subtitle
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
            }
            Item { implicitHeight: 12 }
        }
    }
}
