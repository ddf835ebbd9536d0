import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Deposit
import Zorvane.BankDesk
import Zorvane.Payroll

// "Trésorerie Zorvane": the company's own funds for its authorised
// managers, the per-bank follow-up and the treasury requests, each decided
// by another manager with his PIN.
BackOfficeFlowScaffold {
    id: root
    objectName: "company-treasury-screen"
    readonly property CompanyTreasuryScreenState screenState: CompanyTreasuryScreenState {
        onNotice: (text, tone, key) => {
            if (!OperationFeedbackScope.show(text, tone, false, key))
                OperationFeedbackScope.transientMessageRequested(text)
        }
        onFundingFormRequested: (kind, previous, complete, key, banks, actor) =>
            root.openFundingForm(kind, previous, complete, key, banks)
        onDecisionRequested: (content) => decisionDialog.openWith(content)
        onReviewRequested: (amount, requestedBy, currency, reference, evidenceId) =>
            reviewDialog.showBankDepositReviewDialog(amount, requestedBy, currency, reference, evidenceId)
    }
    readonly property bool allowed: screenState.allowed

    title: "Trésorerie Zorvane"
    maxWidth: 760
    handlesBack: allowed
    // Back to the page it was opened from (the root catalog, with its
    // search), else to its workspace's home.
    onBackRequested: WidgetNavigator.back(screenState.backRoute)
    actions: [
        ZorvaneToolButton {
            objectName: "company-treasury-refresh"
            visible: root.allowed
            enabled: !root.screenState.loading
            contentItem: ZorvaneIcon {
                name: "refresh"
                color: parent.enabled ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
            }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser la trésorerie"
            Accessible.name: "Actualiser la trésorerie"
            onClicked: root.screenState.load()
        }
    ]

    // The funding form (CompanyFundingForm.qml beside this page) checks the
    // signed-in scope itself and answers once.
    function openFundingForm(kind, previous, complete, key, banks) {
        const component = Qt.createComponent("CompanyFundingForm.qml")
        if (component.status !== Component.Ready) {
            screenState.answerFundingForm(false)
            return
        }
        const form = component.createObject(root, {
            kind: kind, previous: previous, completeBankDetails: complete, operationKey: key, banks: banks
        })
        if (!form) {
            screenState.answerFundingForm(false)
            return
        }
        form.finished.connect((accepted) => {
            screenState.answerFundingForm(accepted)
            form.destroy()
        })
        form.open()
    }

    component Heading: InfoSectionHeading {
        textStyle: "subtitle"
        Layout.fillWidth: true
    }
    component MoneyCards: Item {
        id: cards
        property var rows: []
        property bool revenue: false
        readonly property bool two: width >= 340
        readonly property real cardWidth: two ? (width - 12) / 2 : width
        Layout.fillWidth: true
        implicitHeight: cardFlow.implicitHeight
        Flow {
            id: cardFlow
            width: parent.width
            spacing: 12
            Repeater {
                model: cards.rows
                OperationSectionCard {
                    required property var modelData
                    objectName: modelData.id
                    width: cards.cardWidth
                    ColumnLayout {
                        width: parent.width
                        spacing: 4
                        ZorvaneLabel { text: modelData.currency; textFormat: Text.PlainText; textStyle: "caption"; colorRole: "textSecondary" }
                        ZorvaneLabel {
                            text: modelData.amount
                            textFormat: Text.PlainText
                            textStyle: "h3"
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        ZorvaneLabel {
                            visible: cards.revenue
                            text: modelData.available || ""
                            textFormat: Text.PlainText
                            textStyle: "bodySmall"
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        ZorvaneLabel {
                            visible: cards.revenue
                            text: modelData.held || ""
                            textFormat: Text.PlainText
                            textStyle: "bodySmall"
                            colorRole: "warning"
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
    component SmallText: ZorvaneLabel {
        textFormat: Text.PlainText
        textStyle: "bodySmall"
        colorRole: "textSecondary"
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    // Not allowed: one sentence.
    ZorvaneLabel {
        objectName: "company-treasury-reserved"
        visible: !root.allowed
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 520)
        horizontalAlignment: Text.AlignHCenter
        text: "Cet espace est réservé aux responsables autorisés de la société Zorvane."
        wrapMode: Text.Wrap
    }

    Flickable {
        id: flick
        objectName: "company-treasury-list"
        visible: root.allowed
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (contentY < -64) root.screenState.load()
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 14

            // Header card.
            Rectangle {
                radius: 18
                Layout.fillWidth: true
                implicitHeight: headerRow.implicitHeight + 32
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: ZorvaneTheme.palette.primary700 }
                    GradientStop { position: 1; color: ZorvaneTheme.palette.primary600 }
                }
                RowLayout {
                    id: headerRow
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12
                    ZorvaneIcon { name: "account_balance"; color: "#FFFFFF"; size: 28 }
                    ZorvaneLabel {
                        text: "Trésorerie et recettes"
                        textStyle: "h3"
                        color: "#FFFFFF"
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        Layout.fillWidth: true
                    }
                    ContextualInfoButton {
                        title: "Trésorerie et recettes"
                        message: "Suivez les fonds propres de Zorvane. Les apports et les dotations nécessitent chacun la validation d’un autre responsable."
                        color: "#FFFFFF"
                        size: 18
                    }
                }
            }

            ProgressBar {
                objectName: "company-treasury-progress"
                visible: root.screenState.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "company-treasury-error"
                visible: root.screenState.errorText.length > 0
                tone: OperationFeedbackTone.Error
                title: root.screenState.errorTitle
                message: root.screenState.errorText
                retryable: true
                onRetry: root.screenState.load()
                Layout.fillWidth: true
            }

            // Available contributions.
            ColumnLayout {
                visible: root.screenState.hasDashboard
                spacing: 10
                Layout.fillWidth: true
                Heading {
                    title: "Apports disponibles"
                    text: "Fonds reçus et approuvés, diminués des dotations déjà effectuées. Le suivi est ventilé par banque et inclut séparément les anciens fonds non ventilés."
                }
                MoneyCards { rows: root.screenState.balances }
            }

            // Revenue accounts (root).
            ColumnLayout {
                objectName: "company-treasury-revenue"
                visible: root.screenState.hasDashboard && root.screenState.isRoot
                spacing: 10
                Layout.fillWidth: true
                Heading {
                    title: "Comptes recettes 21–50"
                    text: "Soldes comptables actuels des 30 comptes de recettes appartenant à Zorvane, par devise. Le total inclut la part disponible et la part indisponible, dont les réserves réglementaires protégées. Les réserves sont des fonds détenus par Zorvane. Le suivi des dépenses réglées se fait séparément."
                }
                MoneyCards {
                    visible: root.screenState.revenueTrusted
                    revenue: true
                    rows: root.screenState.revenueBalances
                }
                OperationStatusBanner {
                    objectName: "company-treasury-revenue-warning"
                    visible: !root.screenState.revenueTrusted
                    tone: OperationFeedbackTone.Warning
                    title: "Soldes recettes indisponibles"
                    message: "Les soldes des comptes recettes ne peuvent pas être confirmés. Consultez les comptes ou actualisez."
                    retryable: !root.screenState.loading
                    onRetry: root.screenState.load()
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "company-treasury-revenue-accounts"
                    text: "Soldes et mouvements des comptes"
                    variant: ZorvaneButton.Text
                    iconName: "open_in_new"
                    onClicked: WidgetNavigator.push("/root/revenue-accounts")
                }
            }

            // Root overview.
            OperationSectionCard {
                objectName: "company-treasury-root-overview"
                visible: root.screenState.isRoot
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    ZorvaneLabel { text: "Suivi financier"; textStyle: "subtitle"; Layout.fillWidth: true }
                    SmallText { text: "Consultez séparément les commissions nettes par période, la paie par fiche et les dépenses réglementaires réglées." }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton { text: "Revenus Zorvane"; variant: ZorvaneButton.Text; onClicked: WidgetNavigator.push("/root/zorvane-revenue") }
                        ZorvaneButton { text: "Paie du personnel"; variant: ZorvaneButton.Text; onClicked: WidgetNavigator.push("/root/personnel") }
                        ZorvaneButton { text: "Impôts et dépenses réglementaires"; variant: ZorvaneButton.Text; onClicked: WidgetNavigator.push("/root/legal") }
                    }
                }
            }

            // Creation, the per-bank follow-up and the requests.
            ColumnLayout {
                visible: root.screenState.hasDashboard
                spacing: 12
                Layout.fillWidth: true

                Flow {
                    spacing: 10
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "company-new-contribution"
                        visible: root.screenState.canCreateContribution
                        enabled: root.screenState.creationEnabled
                        text: "Déclarer un apport bancaire"
                        iconName: "add"
                        onClicked: root.screenState.create("contribution")
                    }
                    ZorvaneButton {
                        objectName: "company-new-allocation"
                        visible: root.screenState.canAllocate
                        enabled: root.screenState.creationEnabled
                        text: "Préparer une dotation"
                        variant: ZorvaneButton.Outlined
                        onClicked: root.screenState.create("allocation")
                    }
                }

                CompanyBankFollowUp {
                    followUp: root.screenState.bankFollowUp
                    Layout.fillWidth: true
                }

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneLabel {
                        text: "Demandes de trésorerie"
                        textStyle: "subtitle"
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "company-pending-filter"
                        text: "En attente"
                        variant: root.screenState.pendingOnly ? ZorvaneButton.Tonal : ZorvaneButton.Outlined
                        iconName: root.screenState.pendingOnly ? "check" : ""
                        Accessible.checkable: true
                        Accessible.checked: root.screenState.pendingOnly
                        onClicked: root.screenState.pendingOnly = !root.screenState.pendingOnly
                    }
                }
                // An approval's outcome, told once above the requests, with
                // its receipt; while the control dialog is open, its refusal
                // of the amount counted is told at its field instead.
                OperationStatusBanner {
                    objectName: "company-approval-outcome"
                    visible: root.screenState.outcome.shown && !reviewDialog.visible
                    tone: root.screenState.outcome.tone
                    title: root.screenState.outcome.title
                    message: root.screenState.outcome.text
                    retryable: false
                    Layout.fillWidth: true
                }
                ReceiptOfferButton {
                    objectName: "company-approval-receipt"
                    offered: root.screenState.outcome.hasReceipt
                    onClicked: root.screenState.outcome.openReceipt()
                }
                OperationStatusBanner {
                    objectName: "company-requests-empty"
                    visible: root.screenState.requests.length === 0
                    tone: OperationFeedbackTone.Info
                    title: "Aucune demande"
                    message: "Les apports et dotations apparaîtront ici."
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.requests
                    CompanyRequestCard {
                        required property var modelData
                        required property int index
                        objectName: "company-request-" + index
                        card: modelData
                        busy: root.screenState.cardsBusy
                        onViewProof: root.screenState.viewProof(modelData.index, modelData.requestId)
                        onApprove: root.screenState.approve(modelData.index, modelData.requestId)
                        onReject: root.screenState.reject(modelData.index, modelData.requestId)
                        onCorrect: root.screenState.correct(modelData.index, modelData.requestId)
                        onCompleteBank: root.screenState.completeBank(modelData.index, modelData.requestId)
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    CompanyDecisionDialog {
        id: decisionDialog
        current: root.screenState.dialogCurrent
        onDecided: (answer) => root.screenState.answerDecision(answer)
        onDismissed: root.screenState.dialogClosed()
    }
    BankDepositReviewDialog {
        id: reviewDialog
        current: root.screenState.dialogCurrent
        outcome: root.screenState.outcome
        stepName: root.screenState.depositControlStep
        onReviewed: (review) => root.screenState.answerReview(review)
        onDismissed: root.screenState.dialogClosed()
    }
    FundingProofPreview { previewState: root.screenState.preview }
}
