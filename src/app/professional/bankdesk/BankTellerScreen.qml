import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit
import Zorvane.Transfers
import Zorvane.Receipts
import Zorvane.BankDesk

// The route /bank: the desk of a partner bank (its header, summary tiles,
// pending tickets, the cash deposit desk and recent activity), refreshed
// every 8 seconds while it is the visible page.
ZorvaneSliverScaffold {
    id: root
    objectName: "bank-teller-screen"
    readonly property BankTellerScreenState screenState: BankTellerScreenState {
        id: desk
        pageCurrent: root.current
    }

    title: desk.title
    maxContentWidth: 960
    refreshEnabled: true
    refreshing: desk.refreshing
    onRefreshRequested: desk.refresh()
    readonly property BankTicketProcessing processing: desk.processing
    readonly property BankDepositDesk deposit: desk.deposit
    Binding {
        target: desk.deposit
        property: "feedbackHost"
        value: OperationFeedbackScope.hostPresent
    }
    floatingActionButton: ZorvaneButton {
        objectName: "bank-new-deposit"
        visible: desk.canCreateDeposit && desk.tab === BankTellerScreenState.TicketsTab
        iconName: "add"
        text: "Nouveau dépôt"
        onClicked: desk.tab = BankTellerScreenState.DepositTab
    }
    actions: [
        ZorvaneToolButton {
            objectName: "bank-scan-ticket"
            visible: desk.hasBankAssignment
            enabled: !root.processing.validating
            contentItem: ZorvaneIcon { name: "qr_code_scanner"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Scanner ticket"
            Accessible.name: "Scanner ticket"
            onClicked: root.openScanner()
        },
        ZorvaneToolButton {
            objectName: "bank-refresh"
            enabled: !desk.refreshing
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: desk.refresh()
        }
    ]

    Component.onCompleted: Later.invoke(desk, "start")

    Connections {
        target: desk
        function onNotice(text, error) {
            OperationFeedbackScope.present(text, error ? OperationFeedbackTone.Error : OperationFeedbackTone.Success)
        }
    }

    CashServicePointQrDialog {
        id: qrDialog
        objectName: "bank-desk-qr-dialog"
        title: "QR du guichet"
        qrText: desk.deskQr
    }
    property var scannerSheet: null
    function openScanner() {
        if (!desk.hasBankAssignment || root.processing.validating)
            return
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Scanner] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root, { resolveIdentity: true })
            scannerSheet.payloadChosen.connect(function (payload) {
                if (root.processing)
                    root.processing.takeScan(payload)
            })
        }
        scannerSheet.title = "Scanner un ticket"
        scannerSheet.instruction = "Ticket cash ou retrait presente au guichet"
        scannerSheet.footerText = "Scannez le QR imprime sur le ticket. Le PIN caissier sera demande pour verifier le ticket."
        scannerSheet.open()
    }

    BankTicketDialogs {
        processing: root.processing
        cancelCurrent: desk.flowCurrent
        onCancelled: desk.refresh()
    }
    // The deposit desk's dialogs: its notices, the customers' requests, the
    // identity-level sheet, the account scan (its review and PIN are the
    // shared money step's).
    Connections {
        target: root.deposit
        function onNotice(text, tone, key) {
            if (!OperationFeedbackScope.show(text, tone, false, key))
                OperationFeedbackScope.present(text, tone)
        }
        function onRequestsShown() { requestsDialog.open() }
        function onKycRefused(kycData) { kycSheet.showKycInsufficientSheet(kycData) }
    }
    CashDepositRequestChooser {
        id: requestsDialog
        objectName: "bank-deposit-requests"
        chooserState: root.deposit.chooser
        onClosed: root.deposit.requestsClosed()
    }
    KycInsufficientSheetHost { id: kycSheet }
    ZorvaneDatePicker {
        id: ticketDate
        objectName: "bank-ticket-date-dialog"
        title: "Date du ticket bancaire"
        parent: Overlay.overlay
        firstDay: new Date(2020, 0, 1, 12)
        onChosen: (day) => root.deposit.chooseTicketDate(day.getFullYear(), day.getMonth() + 1, day.getDate())
    }
    CashServicePointQrDialog {
        id: branchQrDialog
        objectName: "bank-deposit-branch-qr-dialog"
        title: "QR du guichet"
    }
    BankWithdrawalInstructionsDialog {
        id: withdrawalHowTo
        onScanRequested: root.openScanner()
    }
    property var accountScanner: null
    function openAccountScanner() {
        if (!root.deposit.startScan())
            return
        if (!accountScanner) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Scanner] " + component.errorString())
                return
            }
            accountScanner = component.createObject(root, { resolveIdentity: false })
            accountScanner.payloadChosen.connect(function (payload) {
                if (root.deposit)
                    root.deposit.takeScan(payload)
            })
        }
        accountScanner.title = "Scanner le QR du compte"
        accountScanner.instruction = "Présentez le QR du compte à créditer"
        accountScanner.footerText = "Présentez le QR affiché dans « Dépôt » sur le compte Zorvane à créditer."
        accountScanner.open()
    }

    // The ticket of the row pressed, by the key the row had at the press:
    // a list read again meanwhile moves no other ticket under it.
    function openTicket(key) {
        if (root.processing.opening || root.processing.validating)
            return
        const record = desk.ticketRecordOf(key)
        if (Object.keys(record).length > 0)
            root.processing.openRecord(record)
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 960)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }

        // The bank header.
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Rectangle {
                implicitWidth: 44
                implicitHeight: 44
                radius: 12
                color: ZorvaneTheme.palette.primary
                ZorvaneIcon { anchors.centerIn: parent; name: "account_balance"; color: "#FFFFFF" }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    objectName: "bank-header-title"
                    text: desk.headerTitle
                    textFormat: Text.PlainText
                    font: ZorvaneTheme.text.h3.font
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "bank-header-subtitle"
                    visible: text.length > 0
                    text: desk.headerSubtitle
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            BusyIndicator {
                running: desk.headerLoading
                visible: running
                implicitWidth: 28
                implicitHeight: 28
            }
        }

        PartnerBankProvisionalNotice {
            visible: shown && !desk.isRoot
            bank: desk.bankStaff
            Layout.fillWidth: true
        }

        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "bank-show-desk-qr"
                visible: desk.deskQr.length > 0
                width: Math.min(implicitWidth, parent.width)
                variant: ZorvaneButton.Tonal
                iconName: "qr_code"
                text: "Afficher le QR du guichet"
                onClicked: qrDialog.open()
            }
            ZorvaneButton {
                objectName: "bank-deposit-requests-open"
                visible: desk.showDepositRequests
                enabled: desk.depositRequestsEnabled
                width: Math.min(implicitWidth, parent.width)
                variant: ZorvaneButton.Tonal
                iconName: "inbox"
                text: "Demandes de dépôt des clients"
                onClicked: root.deposit.openRequests()
            }
            ZorvaneButton {
                objectName: "bank-company-treasury"
                width: Math.min(implicitWidth, parent.width)
                variant: ZorvaneButton.Outlined
                iconName: "account_balance_wallet"
                text: "Apports Zorvane et contrôles de la banque"
                onClicked: WidgetNavigator.push("/company-treasury")
            }
        }

        AdminAdaptiveGrid {
            objectName: "bank-summary"
            minTileWidth: 140
            maxColumns: 3
            spacing: 12
            Layout.fillWidth: true
            BankSummaryTile { label: "Tickets en attente"; value: desk.pendingCount; role: "warning"; iconName: "pending_actions" }
            BankSummaryTile { label: "Dépôts traités"; value: desk.depositsTotal; role: "success"; iconName: "south_west" }
            BankSummaryTile { label: "Retraits traités"; value: desk.withdrawalsTotal; role: "primary"; iconName: "north_east" }
        }

        OperationStatusBanner {
            objectName: "bank-error-banner"
            visible: desk.showErrorBanner
            title: "Erreur guichet"
            message: desk.errorText
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: desk.refresh()
            Layout.fillWidth: true
        }

        // The workspace tabs.
        Flow {
            objectName: "bank-workspace-tabs"
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: desk.tabs
                delegate: BankWorkspaceTab {
                    required property var modelData
                    label: modelData.label
                    iconName: modelData.icon
                    badge: modelData.badge
                    selected: desk.tab === modelData.index
                    onTapped: desk.tab = modelData.index
                }
            }
        }

        Item {
            objectName: "bank-workspace-content"
            implicitHeight: desk.tab === BankTellerScreenState.ActivityTab ? activity.implicitHeight
                            : desk.tab === BankTellerScreenState.SearchTab ? search.implicitHeight
                            : desk.tab === BankTellerScreenState.DepositTab ? depositSection.implicitHeight
                            : ticketsCard.implicitHeight
            Layout.fillWidth: true

            OperationSectionCard {
                id: ticketsCard
                objectName: "bank-tickets-workspace"
                visible: desk.tab === BankTellerScreenState.TicketsTab
                width: parent.width
                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    Label {
                        text: "Tickets en attente"
                        textFormat: Text.PlainText
                        font: ZorvaneTheme.text.h3.font
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: desk.canReviewBankDeposits
                        text: "Ouvrez un ticket de dépôt pour vérifier le reçu et confirmer le crédit."
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "bank-withdrawal-howto"
                        visible: desk.isRoot || desk.hasBankAssignment
                        variant: ZorvaneButton.Text
                        iconName: "payments"
                        // Beside the tickets' heading, a button and not the
                        // name of the list below: it says what it opens.
                        text: "Payer un retrait : mode d’emploi"
                        onClicked: withdrawalHowTo.showFor(desk.isRoot && !desk.hasBankAssignment)
                    }
                    // A deposit's credit is told here, under the tickets it is
                    // opened from.
                    BankTicketOutcome {
                        processing: root.processing
                        steps: BankTicketOutcome.Deposits
                        Layout.fillWidth: true
                    }
                    OperationStatusBanner {
                        visible: desk.loadingTickets && desk.pendingTickets.length === 0
                        title: "Chargement"
                        message: "Recuperation des tickets en cours..."
                        tone: OperationFeedbackTone.Pending
                        Layout.fillWidth: true
                    }
                    OperationStatusBanner {
                        objectName: "bank-no-tickets"
                        visible: !desk.loadingTickets && desk.pendingTickets.length === 0
                        title: "Aucun ticket en attente"
                        message: "Aucun traitement requis."
                        tone: OperationFeedbackTone.Info
                        Layout.fillWidth: true
                    }
                    Repeater {
                        model: desk.pendingTickets
                        delegate: ColumnLayout {
                            required property var modelData
                            spacing: 6
                            Layout.fillWidth: true
                            BankPendingTicketItem {
                                title: modelData.title
                                customer: modelData.customer
                                amount: modelData.amount
                                creator: modelData.creator
                                urgent: modelData.urgent
                                Layout.fillWidth: true
                                rowKey: modelData.key
                                onTapped: (key) => root.openTicket(key)
                            }
                            // The verification this row asked for, refused:
                            // told here, beside its ticket.
                            OperationStatusBanner {
                                id: rowRefusal
                                objectName: "bank-pending-ticket-refusal"
                                visible: root.processing.ticketRefusal.length > 0
                                         && root.processing.refusedTicketId === modelData.ticketId
                                title: "Vérification refusée"
                                message: root.processing.ticketRefusal
                                tone: OperationFeedbackTone.Error
                                Layout.fillWidth: true
                                readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                                    target: rowRefusal
                                    shown: rowRefusal.visible
                                    margin: 96
                                }
                            }
                        }
                    }
                }
            }

            BankDepositSection {
                id: depositSection
                visible: desk.tab === BankTellerScreenState.DepositTab
                width: parent.width
                deposit: root.deposit
                epoch: desk.actorEpoch
                windowWidth: root.width
                onScanRequested: root.openAccountScanner()
                onDeskQrRequested: (qrText) => {
                    branchQrDialog.qrText = qrText
                    branchQrDialog.open()
                }
                onDateRequested: {
                    ticketDate.lastDay = new Date()
                    ticketDate.initialDay = root.deposit.ticketDay
                    ticketDate.openOn()
                }
                onTicketsRequested: desk.tab = BankTellerScreenState.TicketsTab
            }

            ColumnLayout {
                id: search
                objectName: "bank-search-workspace"
                visible: desk.tab === BankTellerScreenState.SearchTab
                width: parent.width
                spacing: 12
                OperationStatusBanner {
                    visible: !desk.hasBankAssignment
                    title: "Consultation des tickets"
                    message: "Ouvrez un ticket dans l’onglet Tickets pour consulter son dossier. Le contrôle par QR est réservé au personnel affecté au guichet."
                    tone: OperationFeedbackTone.Info
                    Layout.fillWidth: true
                }
                OperationSectionCard {
                    visible: desk.hasBankAssignment
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 10
                        RowLayout {
                            spacing: 8
                            Layout.fillWidth: true
                            Label {
                                text: "Scanner ou saisir un code ticket"
                                textFormat: Text.PlainText
                                font: ZorvaneTheme.text.h3.font
                                color: ZorvaneTheme.palette.textPrimary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Label {
                                text: "Secours"
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.warning
                                padding: 4
                                leftPadding: 8
                                rightPadding: 8
                                background: Rectangle {
                                    radius: 8
                                    color: "transparent"
                                    border.width: 1
                                    border.color: ZorvaneTheme.palette.warning
                                }
                            }
                        }
                        Label {
                            text: "La liste ci-dessous reste l action principale. Utilisez ce bloc si le client presente un ticket absent de la liste ou si vous avez seulement son code."
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        ZorvaneBearerCodeField {
                            id: codeField
                            objectName: "bank-ticket-input"
                            // Once verified the field holds the holder's account
                            // number (the identified ticket's code stays the one used).
                            label: root.processing.identified ? "Compte du titulaire" : "Code ticket"
                            placeholderText: "TK-XXXX ou WD-XXXX"
                            text: root.processing.codeText
                            errorText: root.processing.codeError
                            // A refused code is seen where it is said, its line
                            // clear of the navigation bar over the page's foot.
                            readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                                target: codeField
                                shown: codeField.errorText.length > 0 && codeField.visible
                                margin: 96
                            }
                            onTextEdited: root.processing.codeText = text
                            onAccepted: if (!root.processing.validating) root.processing.verify("")
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: root.processing.identified
                            text: "Ticket identifié"
                            textFormat: Text.PlainText
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                        }
                        ZorvaneQrIdentityCard {
                            visible: root.processing.identified
                            identity: root.processing.identifiedHolder
                            framed: true
                            // Its surface hugs its lines, at the column's left;
                            // scaled down when the column is narrower.
                            Layout.maximumWidth: parent ? parent.width : implicitWidth
                        }
                        Flow {
                            spacing: 8
                            Layout.fillWidth: true
                            ZorvaneButton {
                                objectName: "bank-search-scan"
                                variant: ZorvaneButton.Outlined
                                iconName: "qr_code_scanner"
                                text: "Scanner"
                                enabled: !root.processing.validating
                                onClicked: root.openScanner()
                            }
                            ZorvaneButton {
                                objectName: "bank-search-verify"
                                iconName: "verified"
                                text: root.processing.validating ? "Verification..." : "Verifier"
                                busy: root.processing.validating
                                enabled: !root.processing.validating
                                onClicked: root.processing.verify("")
                            }
                        }
                        BankTicketOutcome {
                            processing: root.processing
                            steps: BankTicketOutcome.Payouts
                            Layout.fillWidth: true
                        }
                        ZorvaneButton {
                            objectName: "bank-search-release"
                            visible: root.processing.complement.releaseOffered
                            variant: ZorvaneButton.Text
                            iconName: "admin_panel_settings"
                            text: "Responsable : contrôler une remise abandonnée"
                            enabled: !root.processing.validating
                            onClicked: root.processing.complement.release()
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            ColumnLayout {
                id: activity
                objectName: "bank-activity-workspace"
                visible: desk.tab === BankTellerScreenState.ActivityTab
                width: parent.width
                spacing: 12
                OperationSectionCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        Label {
                            text: "Opérations récentes au guichet"
                            textFormat: Text.PlainText
                            font: ZorvaneTheme.text.h3.font
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: desk.recentOperations.length === 0
                            text: "Aucune opération récente."
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                        }
                        Repeater {
                            model: desk.recentOperations
                            delegate: RowLayout {
                                required property var modelData
                                spacing: 8
                                Layout.fillWidth: true
                                Label {
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    color: ZorvaneTheme.palette.textPrimary
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                                Label {
                                    text: modelData.amount
                                    textFormat: Text.PlainText
                                    font.bold: true
                                    color: ZorvaneTheme.palette.textPrimary
                                }
                            }
                        }
                    }
                }
                Flow {
                    spacing: 12
                    Layout.fillWidth: true
                    readonly property real cardWidth: root.width >= 700 ? 190 : 160
                    BankActionCard {
                        width: parent.cardWidth
                        label: "Portail banque"; iconName: "business"; role: "primary"
                        onTapped: WidgetNavigator.push("/bank/partner-portal")
                    }
                    BankActionCard {
                        width: parent.cardWidth
                        label: "Historique"; iconName: "history"; role: "info"
                        onTapped: WidgetNavigator.push("/bank/history")
                    }
                    BankActionCard {
                        width: parent.cardWidth
                        label: "Actualiser"; iconName: "refresh"; role: "success"
                        onTapped: desk.refresh()
                    }
                }
            }
        }

        Item { implicitHeight: 24 }
    }
}
