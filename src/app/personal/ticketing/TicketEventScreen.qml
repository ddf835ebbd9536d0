import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.GroupFinance
import Zorvane.Ticketing

// The sheet of one event or transport offer, opened by its id or through
// its invitation (signed out: the public preview): the event, its terms
// and categories, the caller's orders and tickets, and for the owner the
// gate mandates and the reserve with its payouts.
FocusedFlowScaffold {
    id: root
    objectName: "ticket-event-screen"
    property string eventId: ""
    property string token: ""
    property bool transportMode: false
    // Opened at the caller's orders (from a ticket's "Voir ma commande").
    property bool showOrders: false
    readonly property TicketEventScreenState screenState: TicketEventScreenState {
        eventId: root.eventId
        token: root.token
        transport: root.transportMode
    }
    readonly property var guard: screenState.guard

    // The last money step's outcome and its receipt, told once, beside the
    // control that started it.
    component ToldOutcome: MoneyStepToldOutcome {
        outcome: root.screenState.outcome
        bannerName: "ticket-event-outcome"
        receiptName: "ticket-event-receipt"
    }
    readonly property var view: screenState.view
    readonly property var acts: screenState.actions
    readonly property bool transport: screenState.transport

    // The shared scanner sheet lives in the scanner module, loaded when
    // first needed.
    property var scannerSheet: null
    function openScanner(title, instruction, footer) {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Ticketing] " + component.errorString())
                root.screenState.scanClosed()
                return
            }
            scannerSheet = component.createObject(root, { resolveIdentity: false })
            scannerSheet.payloadChosen.connect(function (payload) {
                root.screenState.acceptScan(payload.isTicketTarget, payload.isBoardingTarget, payload.value)
            })
            scannerSheet.dismissed.connect(function () { root.screenState.scanClosed() })
        }
        scannerSheet.title = title
        scannerSheet.instruction = instruction
        scannerSheet.footerText = footer
        scannerSheet.open()
    }
    Connections {
        target: root.screenState
        function onScanRequested(title, instruction, footer) { root.openScanner(title, instruction, footer) }
        function onAgentRequested() { agentDialog.open() }
    }

    title: root.screenState.hasEvent ? root.view.heading : (root.transport ? "Trajet" : "Événement")

    actions: [
        ZorvaneToolButton {
            objectName: "ticket-event-refresh"
            enabled: !root.guard.loading && !root.guard.busy
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.load()
        }
    ]

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: Math.min(760, scroll.availableWidth - 32)
            x: (scroll.availableWidth - width) / 2
            spacing: 12

            Item { implicitHeight: 4 }
            FinancialIntentBanner { Layout.fillWidth: true }
            OperationStatusBanner {
                visible: root.guard.hasFeedback
                title: root.guard.feedbackTitle
                message: root.guard.errorText
                tone: OperationFeedbackTone.Error
                retryable: root.guard.canRetry
                onRetry: root.guard.retry()
                Layout.fillWidth: true
            }
            // The purchase's outcome, told once, and its receipt; a refusal
            // is told in the choice opened again, not under it.
            ToldOutcome {
                here: root.screenState.toldAt === TicketEventScreenState.AtPurchase
                      && !root.screenState.purchaseForm.open
            }
            ProgressBar {
                visible: root.guard.loading
                indeterminate: true
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: root.screenState.hasEvent
                spacing: 12
                Layout.fillWidth: true

                TicketEventCard {
                    card: root.view
                    tappable: false
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: root.view.description || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Repeater {
                    model: [root.view.opensLine || "", root.view.organizerLine || ""]
                    delegate: Label {
                        required property string modelData
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
                Label {
                    visible: root.view.staffConsent === true
                    text: "Votre mandat de contrôle doit être réattribué par l’organisateur après la protection ou la récupération de son compte. Aucune entrée ne peut être validée avec ce mandat actuellement."
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.danger
                    Layout.fillWidth: true
                }
                OperationSectionCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 6
                        Label {
                            text: "Conditions de vente"
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                        }
                        Label {
                            text: root.view.terms || ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Label {
                            text: "Ne partagez pas vos QR de billets. La fiche publique ne révèle ni billets ni identités des acheteurs."
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                    }
                }
                Repeater {
                    model: root.screenState.categories
                    delegate: OperationSectionCard {
                        id: categoryCard
                        required property var modelData
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent.width
                            spacing: 4
                            Label {
                                text: categoryCard.modelData.name
                                textFormat: Text.PlainText
                                font.bold: true
                                color: ZorvaneTheme.palette.textPrimary
                            }
                            Label {
                                text: categoryCard.modelData.line
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textSecondary
                            }
                        }
                    }
                }
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "ticket-event-share"
                        visible: root.acts.share === true
                        text: "Partager l’événement"
                        iconName: "share"
                        variant: ZorvaneButton.Outlined
                        onClicked: {
                            const token = root.screenState.share()
                            if (token.length > 0) {
                                shareDialog.eventTitle = root.view.title || ""
                                shareDialog.token = token
                                shareDialog.open()
                            }
                        }
                    }
                    ZorvaneButton {
                        objectName: "ticket-event-sign-in"
                        visible: !root.guard.signedIn
                        text: "Se connecter pour acheter"
                        iconName: "login"
                        onClicked: WidgetNavigator.go("/login")
                    }
                    ZorvaneButton {
                        objectName: "ticket-event-buy"
                        visible: root.acts.buy === true
                        text: root.acts.buyText || ""
                        iconName: "shopping_cart"
                        enabled: root.acts.buyEnabled === true
                        onClicked: root.screenState.purchase()
                    }
                    ZorvaneButton {
                        objectName: "ticket-event-scan"
                        visible: root.acts.scan === true
                        text: root.acts.scanText || ""
                        iconName: "qr_code_scanner"
                        variant: ZorvaneButton.Tonal
                        enabled: root.acts.scanEnabled === true
                        onClicked: root.screenState.scan()
                    }
                }

                ColumnLayout {
                    visible: root.view.owner === true
                    spacing: 8
                    Layout.fillWidth: true
                    Label {
                        textFormat: Text.PlainText
                        text: root.transport ? "Gérer mon offre de transport" : "Gérer mon événement"
                        font.bold: true
                        font.pixelSize: 18
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            objectName: "ticket-event-cancel"
                            visible: root.acts.cancel === true
                            text: "Annuler et ouvrir les remboursements"
                            danger: true
                            variant: ZorvaneButton.Outlined
                            enabled: root.acts.allowed === true
                            onClicked: root.screenState.cancelEvent()
                        }
                        ZorvaneButton {
                            objectName: "ticket-event-payout"
                            visible: root.acts.payout === true
                            text: "Verser les commandes disponibles"
                            enabled: root.acts.payoutEnabled === true
                            onClicked: root.screenState.payout()
                        }
                    }
                    ToldOutcome {
                        here: root.screenState.toldAt === TicketEventScreenState.AtPayout
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: root.transport ? "Agents de contrôle de ce trajet" : "Agents de contrôle de cet événement"
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: root.transport ? "Chaque mandat est limité à cette offre."
                                             : "Mandat local à cet événement. Aucun rôle global n’est accordé."
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "ticket-event-add-agent"
                        text: "Autoriser un agent de contrôle"
                        iconName: "person_add"
                        variant: ZorvaneButton.Outlined
                        enabled: root.acts.allowed === true
                        onClicked: root.screenState.requestAgent()
                    }
                    Repeater {
                        model: root.screenState.staff
                        delegate: OperationSectionCard {
                            id: mandateCard
                            required property var modelData
                            Layout.fillWidth: true
                            RowLayout {
                                width: parent.width
                                spacing: 8
                                ColumnLayout {
                                    spacing: 2
                                    Layout.fillWidth: true
                                    Label { text: mandateCard.modelData.title; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                                    Label { text: mandateCard.modelData.subtitle; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textSecondary }
                                }
                                ZorvaneIconButton {
                                    visible: mandateCard.modelData.active === true
                                    iconName: "person_remove"
                                    toolTipText: "Révoquer le mandat"
                                    enabled: root.acts.allowed === true
                                    onClicked: root.screenState.revoke(mandateCard.modelData.mandateId)
                                }
                            }
                        }
                    }
                    ZorvaneButton {
                        visible: root.screenState.staffHasMore
                        text: root.screenState.loadingMoreStaff ? "Chargement…" : "Charger plus d’agents"
                        variant: ZorvaneButton.Text
                        enabled: !root.screenState.loadingMoreStaff && !root.guard.busy
                        onClicked: root.screenState.moreStaff()
                    }
                }

                ColumnLayout {
                    id: ordersSection
                    objectName: "ticket-event-orders"
                    visible: root.guard.signedIn
                    spacing: 8
                    Layout.fillWidth: true
                    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                        target: ordersSection
                        shown: root.showOrders && ordersSection.visible && root.screenState.orders.length > 0
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: root.transport ? "Mes commandes et titres" : "Mes commandes et billets"
                        font.bold: true
                        font.pixelSize: 18
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Label {
                        visible: root.screenState.orders.length === 0
                        textFormat: Text.PlainText
                        text: root.transport ? "Vous n’avez pas encore de titre pour cette offre."
                                             : "Vous n’avez pas encore acheté de billet pour cet événement."
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Repeater {
                        model: root.screenState.orderRows
                        delegate: OperationSectionCard {
                            id: orderCard
                            required property var modelData
                            Layout.fillWidth: true
                            ColumnLayout {
                                width: parent.width
                                spacing: 2
                                Label { text: orderCard.modelData.title; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                                Repeater {
                                    model: orderCard.modelData.lines
                                    delegate: Label {
                                        required property string modelData
                                        text: modelData
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        color: ZorvaneTheme.palette.textSecondary
                                        Layout.fillWidth: true
                                    }
                                }
                                ZorvaneButton {
                                    visible: orderCard.modelData.reconfirm === true
                                    text: "Reconfirmer ma commande"
                                    variant: ZorvaneButton.Tonal
                                    enabled: root.acts.allowed === true
                                    onClicked: root.screenState.reauthorize(orderCard.modelData.orderId)
                                }
                                MoneyStepButton {
                                    objectName: "ticket-order-refund"
                                    visible: orderCard.modelData.refundable === true
                                    text: "Demander mon remboursement"
                                    allowed: root.acts.allowed === true
                                    keepsKeys: orderCard.modelData.refundKeepsKeys === true
                                    onClicked: root.screenState.refund(orderCard.modelData.orderId)
                                }
                                ToldOutcome {
                                    here: orderCard.modelData.toldHere === true
                                }
                                Repeater {
                                    model: orderCard.modelData.tickets
                                    delegate: ZorvaneButton {
                                        required property string modelData
                                        required property int index
                                        text: modelData
                                        iconName: "qr_code_2"
                                        variant: ZorvaneButton.Text
                                        onClicked: root.screenState.showTicket(orderCard.modelData.orderId, index)
                                    }
                                }
                            }
                        }
                    }
                    ZorvaneButton {
                        visible: root.screenState.ordersHaveMore
                        text: root.screenState.loadingMoreOrders ? "Chargement…" : "Charger plus de commandes"
                        variant: ZorvaneButton.Text
                        enabled: !root.screenState.loadingMoreOrders && !root.guard.busy
                        onClicked: root.screenState.moreOrders()
                    }
                }

                ReservedPayoutPanel {
                    objectName: "ticket-event-payouts"
                    visible: root.view.owner === true && root.view.hasPanel === true
                    currency: root.view.currency || ""
                    paidAmount: root.view.paidAmount
                    payableAmount: root.view.payableAmount
                    protectedAmount: root.view.protectedAmount
                    payouts: root.screenState.payouts
                    hasMore: root.screenState.payoutsHaveMore
                    loadingMore: root.screenState.loadingMorePayouts
                    current: root.guard.signedIn
                    onLoadMoreRequested: root.screenState.morePayouts()
                    Layout.fillWidth: true
                }
                OperationSectionCard {
                    visible: root.view.owner === true && root.view.hasPanel !== true && (root.view.payoutLine || "").length > 0
                    Layout.fillWidth: true
                    Label {
                        width: parent.width
                        text: root.view.payoutLine || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textPrimary
                    }
                }
            }

            Label {
                objectName: "ticket-event-notice"
                visible: root.guard.noticeText.length > 0
                text: root.guard.noticeText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Item { implicitHeight: 16 }
        }
    }

    TicketReviewDialog { review: root.screenState.review }
    TicketPurchaseDialog { form: root.screenState.purchaseForm }
    TicketReceiptDialog { outcome: root.screenState.receiptDialog }
    TicketPrivateDialog { ticket: root.screenState.privateTicket }
    TicketBoardingDialog { boarding: root.screenState.boarding }
    TicketShareDialog { id: shareDialog }
    TicketLinkDialog {
        id: agentDialog
        agent: true
        onTextChosen: (text) => root.screenState.chooseAgent(text)
    }
}
