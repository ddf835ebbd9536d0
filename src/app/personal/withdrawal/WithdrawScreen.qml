import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.Transfers
import Zorvane.Cash

// Withdrawing cash at a cash point or a bank counter, or sending it to a
// relative who collects it at a cash point: destination, amount, quote,
// PIN, then the ticket to present.
ZorvaneSliverScaffold {
    id: root
    objectName: "withdraw-screen"
    // From the route: "?mode=beneficiary", and a scanned point as its extra.
    property bool beneficiaryMode: false
    property var payload
    readonly property WithdrawScreenState screenState: WithdrawScreenState {
        onKycRefused: kycData => kycSheet.showKycInsufficientSheet(kycData)
        beneficiaryMode: root.beneficiaryMode
        initialPayload: root.payload
        onScanRequested: root.openScanner()
        onNotice: (text) => OperationFeedbackScope.present(text, OperationFeedbackTone.Warning)
    }

    KycInsufficientSheetHost { id: kycSheet }

    readonly property bool formPhase: screenState.phase === WithdrawScreenState.Form
    readonly property bool reviewPhase: screenState.phase === WithdrawScreenState.Review
    readonly property bool ticketPhase: screenState.phase === WithdrawScreenState.Ticket

    title: screenState.title
    // The page is not left while a request runs.
    leading: HeaderBackButton {
        objectName: "withdraw-back"
        enabled: !root.screenState.busy
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }

    actions: [
        ZorvaneToolButton {
            objectName: "withdraw-history"
            enabled: !root.screenState.busy
            contentItem: ZorvaneIcon { name: "receipt_long"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Mes tickets"
            Accessible.name: "Mes tickets"
            onClicked: {
                // A ticket shown here is followed in the list from now on.
                if (root.ticketPhase)
                    root.screenState.another()
                WidgetNavigator.push(root.screenState.historyRoute)
            }
        }
    ]

    // The shared scanner sheet lives in the scanner module, loaded when
    // first needed.
    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Withdraw] " + component.errorString())
                root.screenState.scanClosed()
                return
            }
            scannerSheet = component.createObject(root, { resolveIdentity: false })
            scannerSheet.payloadChosen.connect(function (payload) { root.screenState.acceptScan(payload) })
            scannerSheet.dismissed.connect(function () { root.screenState.scanClosed() })
        }
        scannerSheet.title = "Scanner le point de retrait"
        scannerSheet.instruction = "Scannez le QR affiché par la cabine ou le guichet."
        scannerSheet.footerText = "Vérifiez le point et les frais avant de valider avec votre PIN."
        scannerSheet.open()
    }

    // The step's action lives once, in the bar under the page.
    component SubmitButton: OperationPrimaryButton {
        label: root.screenState.submitLabel
        busyLabel: root.screenState.submitLabel
        iconName: root.screenState.submitIcon
        busy: root.screenState.busy
        enabled: root.screenState.submitEnabled
        // The second click of a double click on "Valider" does not
        // confirm the review it opened.
        onActivated: root.screenState.submit()
    }

    bottomBar: Rectangle {
        visible: !root.ticketPhase
        color: ZorvaneTheme.palette.surface
        implicitHeight: visible ? bar.implicitHeight + 24 : 0
        Rectangle { width: parent.width; height: 1; color: ZorvaneTheme.palette.border }
        ColumnLayout {
            id: bar
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            Label {
                textFormat: Text.PlainText
                text: root.screenState.validationText
                color: ZorvaneTheme.palette.textSecondary
                font.pixelSize: 12
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            SubmitButton {
                objectName: root.reviewPhase ? "withdrawal-footer-confirm" : "withdrawal-footer-submit"
                Layout.fillWidth: true
            }
        }
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 720)
        x: (parent.width - width) / 2
        spacing: 16

        Item { implicitHeight: 4 }

        FinancialIntentBanner { Layout.fillWidth: true }

        // What the page tells of the request (a failure, a PIN to set) has its
        // place kept beforehand: the form under it never moves.
        ToldPlace {
            objectName: "withdraw-told"
            keeps: !root.ticketPhase
            OperationStatusBanner {
                objectName: "withdraw-error"
                visible: root.screenState.errorText.length > 0
                title: "Demande à vérifier"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                Layout.fillWidth: true
            }

            OperationStatusBanner {
                objectName: "withdraw-pin-missing"
                visible: root.screenState.pinMissing
                title: "PIN requis"
                message: "Définissez votre PIN avant de confirmer un retrait."
                tone: OperationFeedbackTone.Warning
                Layout.fillWidth: true
            }
            ZorvaneButton {
                variant: ZorvaneButton.Outlined
                visible: root.screenState.pinMissing
                text: "Configurer"
                onClicked: { root.screenState.dismissPinMissing(); WidgetNavigator.push("/change-pin") }
            }
        }

        // ---- form ----
        ColumnLayout {
            visible: root.formPhase
            spacing: 14
            Layout.fillWidth: true

            OperationIntro {
                icon: "account_balance_wallet"
                title: root.beneficiaryMode ? "Envoyer des espèces à un proche" : "Préparer un retrait"
                message: root.beneficiaryMode
                    ? "Indiquez son nom tel qu’il figure sur sa pièce d’identité. Votre proche pourra retirer les espèces à la cabine choisie avec sa pièce et le code que vous lui transmettrez en privé."
                    : "Choisissez une cabine ou une banque, ou scannez son QR. Saisissez le montant, vérifiez les frais puis validez avec votre PIN pour recevoir vos espèces."
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: root.beneficiaryMode
                spacing: 4
                Layout.fillWidth: true
                ZorvaneTextField {
                    objectName: "withdraw-beneficiary-name"
                    text: root.screenState.beneficiaryName
                    enabled: !root.screenState.busy
                    maximumLength: 160
                    placeholderText: "Nom complet du bénéficiaire"
                    errorText: root.screenState.nameError
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.beneficiaryName = text
                }
            }

            Label {
                visible: root.screenState.accountLine.length > 0
                textFormat: Text.PlainText
                text: root.screenState.accountLine
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
                elide: Text.ElideRight
            }

            ZorvaneButton {
                objectName: "withdraw-scan"
                variant: ZorvaneButton.Filled
                visible: !root.beneficiaryMode
                enabled: !root.screenState.busy
                text: "Scanner le QR du point de retrait"
                iconName: "qr_code_scanner"
                Layout.fillWidth: true
                onClicked: root.screenState.startScan()
            }
            Label {
                visible: root.screenState.qrConfirmed
                text: "Point de retrait confirmé par QR"
                font.bold: true
                color: ZorvaneTheme.palette.success
            }

            RowLayout {
                visible: !root.beneficiaryMode
                spacing: 8
                Layout.fillWidth: true
                Repeater {
                    model: [{ value: "cabine", text: "Cabine", icon: "storefront" },
                            { value: "bank", text: "Banque", icon: "account_balance" }]
                    delegate: ZorvaneButton {
                        required property var modelData
                        objectName: "withdraw-channel-" + modelData.value
                        variant: (root.screenState.channel === modelData.value) ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                        enabled: !root.screenState.busy
                        text: modelData.text
                        iconName: modelData.icon
                        Layout.fillWidth: true
                        onClicked: root.screenState.chooseChannel(modelData.value)
                    }
                }
            }

            ProgressBar { visible: root.screenState.listLoading; indeterminate: true; Layout.fillWidth: true }

            ColumnLayout {
                visible: root.screenState.listError.length > 0
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    text: root.screenState.listError
                    color: ZorvaneTheme.palette.danger
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    variant: ZorvaneButton.Text
                    text: "Actualiser les points de retrait"
                    iconName: "refresh"
                    onClicked: root.screenState.reloadDestinations()
                }
            }

            ColumnLayout {
                visible: !root.screenState.listLoading && root.screenState.listError.length === 0
                         && root.screenState.emptyListText.length > 0
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    text: root.screenState.emptyListText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    variant: ZorvaneButton.Text
                    visible: root.beneficiaryMode
                    text: "Actualiser les cabines"
                    iconName: "refresh"
                    onClicked: root.screenState.reloadDestinations()
                }
            }

            ColumnLayout {
                visible: root.screenState.points.length > 0
                spacing: 4
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: root.screenState.pointListLabel; color: ZorvaneTheme.palette.textSecondary }
                ZorvaneComboBox {
                    objectName: "withdraw-points"
                    textRole: "text"
                    enabled: !root.screenState.busy
                    model: root.screenState.points
                    valueRole: "id"
                    placeholderText: "Choisissez un point disponible."
                    currentIndex: indexOfValue(root.screenState.pointId)
                    Layout.fillWidth: true
                    onActivated: (index) => root.screenState.choosePoint(valueAt(index))
                }
            }

            ColumnLayout {
                visible: root.screenState.branches.length > 0
                spacing: 4
                Layout.fillWidth: true
                Label { text: "Guichet"; color: ZorvaneTheme.palette.textSecondary }
                ZorvaneComboBox {
                    objectName: "withdraw-branches"
                    textRole: "text"
                    enabled: !root.screenState.busy
                    model: root.screenState.branches
                    valueRole: "id"
                    placeholderText: "Choisissez un guichet disponible."
                    currentIndex: indexOfValue(root.screenState.branchId)
                    Layout.fillWidth: true
                    onActivated: (index) => root.screenState.chooseBranch(valueAt(index))
                }
            }

            // The hint under the points, or in its place the refusal of a
            // withdrawal with no point chosen: told beside its cause,
            // moving nothing.
            Label {
                id: pointHint
                objectName: "withdraw-point-hint"
                readonly property bool refusal: root.screenState.pointError.length > 0
                visible: text.length > 0
                textFormat: Text.PlainText
                text: refusal ? root.screenState.pointError : root.screenState.hintText
                color: refusal ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                Accessible.role: refusal ? Accessible.AlertMessage : Accessible.StaticText
                Accessible.name: text
                readonly property ZorvaneAlertTeller teller: ZorvaneAlertTeller {
                    item: pointHint
                    text: pointHint.refusal ? pointHint.text : ""
                }
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Label { text: "Devise"; color: ZorvaneTheme.palette.textSecondary }
                ZorvaneComboBox {
                    objectName: "withdraw-currency"
                    textRole: "text"
                    valueRole: "value"
                    enabled: !root.screenState.busy
                    model: [{ value: "USD", text: "USD — Dollars" }, { value: "CDF", text: "CDF — Francs congolais" }]
                    currentIndex: indexOfValue(root.screenState.currency)
                    Layout.fillWidth: true
                    onActivated: (index) => root.screenState.chooseCurrency(valueAt(index))
                }
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                ZorvaneTextField {
                    objectName: "withdraw-amount"
                    label: root.screenState.amountLabel
                    text: root.screenState.amountText
                    enabled: !root.screenState.busy
                    placeholderText: root.screenState.amountHint
                    amount: true
                    errorText: root.screenState.amountError
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.amountText = text
                }
            }
        }

        // ---- review ----
        ColumnLayout {
            visible: root.reviewPhase
            spacing: 14
            Layout.fillWidth: true

            Label {
                text: "Vérifiez votre devis"
                font.pixelSize: 24
                font.weight: Font.ExtraBold
                color: ZorvaneTheme.palette.textPrimary
            }
            Label {
                textFormat: Text.PlainText
                text: root.screenState.reviewIntro
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            OperationSectionCard {
                objectName: "withdraw-quote"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    WithdrawalAmounts { rows: root.screenState.quoteRows; Layout.fillWidth: true }
                    Repeater {
                        model: root.screenState.accountLines
                        delegate: Label {
                            required property string modelData
                            textFormat: Text.PlainText
                            text: modelData
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                        }
                    }
                    Repeater {
                        model: root.screenState.reviewLines
                        delegate: Label {
                            required property string modelData
                            textFormat: Text.PlainText
                            text: modelData
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                        }
                    }
                }
            }
            // In a place kept for it: a wrong PIN moves none of the buttons.
            ToldPlace {
                objectName: "withdraw-review-told"
                // The confirmation's outcome, told once under the quote it is
                // about (the form's fields are not shown while it is reviewed).
                OperationStatusBanner {
                    objectName: "withdraw-outcome"
                    visible: root.screenState.outcome.shown
                    title: root.screenState.outcome.title
                    message: root.screenState.outcome.text
                    tone: root.screenState.outcome.tone
                    retryable: false
                    Layout.fillWidth: true
                }
                OperationStatusBanner {
                    objectName: "withdraw-recovery"
                    visible: root.screenState.recovery && !root.screenState.outcome.shown
                    title: "Confirmation à retrouver"
                    message: "La réponse du serveur peut avoir été interrompue. Réessayez la même confirmation ou consultez vos tickets : aucun nouveau devis ne sera créé."
                    tone: OperationFeedbackTone.Warning
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.screenState.expiredNotice
                    text: "Ce devis a expiré. Préparez un nouveau devis avant de confirmer."
                    color: ZorvaneTheme.palette.warning
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
            ZorvaneButton {
                objectName: "withdraw-edit"
                variant: ZorvaneButton.Text
                visible: root.screenState.editLabel.length > 0
                enabled: !root.screenState.busy
                text: root.screenState.editLabel
                onClicked: root.screenState.edit()
            }
        }

        // ---- ticket ----
        ColumnLayout {
            visible: root.ticketPhase
            spacing: 14
            Layout.fillWidth: true

            // The confirmation told once, with what to do with the ticket.
            OperationStatusBanner {
                objectName: "withdraw-ticket-outcome"
                visible: root.screenState.ticketBanner.length > 0 || root.screenState.outcome.shown
                title: "Retrait autorisé"
                message: [root.screenState.outcome.text, root.screenState.ticketBanner]
                    .filter(part => part.length > 0).join("\n")
                tone: OperationFeedbackTone.Success
                retryable: false
                Layout.fillWidth: true
            }
            ReceiptOfferButton {
                objectName: "withdraw-receipt"
                offered: root.screenState.outcome.hasReceipt
                about: "Ouvrir le reçu du retrait"
                onClicked: root.screenState.outcome.openReceipt()
            }
            WithdrawalTicketCard {
                ticket: root.screenState.ticket
                current: root.screenState.ticketCurrent
                Layout.fillWidth: true
            }
            OperationPrimaryButton {
                objectName: "withdraw-open-ticket"
                label: "Ouvrir le suivi du ticket"
                iconName: "confirmation_num"
                Layout.fillWidth: true
                // The ticket lives on its own page from now on (it may be
                // cancelled there): this page starts a new withdrawal.
                onClicked: {
                    const route = root.screenState.ticketRoute
                    root.screenState.another()
                    WidgetNavigator.push(route)
                }
            }
            ZorvaneButton {
                objectName: "withdraw-another"
                variant: ZorvaneButton.Text
                text: "Préparer un autre retrait"
                onClicked: root.screenState.another()
            }
        }

        ZorvaneButton {
            objectName: "withdraw-find-tickets"
            variant: ZorvaneButton.Outlined
            enabled: !root.screenState.busy
            text: "Retrouver mes tickets"
            iconName: "history"
            Layout.fillWidth: true
            onClicked: WidgetNavigator.push(root.screenState.historyRoute)
        }

        Item { implicitHeight: 24 }
    }
}
