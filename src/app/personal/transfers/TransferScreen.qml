import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers

// Sends money to another account holder (local) or along an agency route
// (national). All decisions are the state's; the page lays them out.
// `scanRequested` asks the shell for the shared QR scanner sheet; its payload
// comes back through acceptScannedRecipient / acceptScannedNationalRecipient.
FocusedFlowScaffold {
    id: root
    objectName: "transfer-screen"
    property string recipientText: ""
    property var contact: undefined
    // Opened from an agency's "Transfert national": the national transfer first.
    property bool nationalMode: false
    readonly property TransferScreenState screenState: TransferScreenState {
        onKycRefused: kycData => kycSheet.showKycInsufficientSheet(kycData)
        initialRecipientText: root.recipientText
        contact: root.contact
        feedbackController: OperationFeedbackScope.active ? OperationFeedbackScope.controller : null
    }

    KycInsufficientSheetHost { id: kycSheet }

    signal scanRequested(bool national, string title, string instruction)

    // The shared scanner sheet lives in the scanner module, which itself
    // builds on this one: it is made when first asked for, by its address.
    property var scannerSheet: null
    function openScanner(national, title, instruction) {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Scanner] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root, { resolveIdentity: true })
            scannerSheet.payloadChosen.connect(function (payload) {
                if (scannerSheet.national)
                    root.screenState.acceptScannedNationalRecipient(payload)
                else
                    root.screenState.acceptScannedRecipient(payload)
            })
        }
        scannerSheet.national = national
        scannerSheet.title = title
        scannerSheet.instruction = instruction
        scannerSheet.open()
    }

    title: "Transferts"
    showContextBanners: true
    handlesBack: true
    onBackRequested: if (!screenState.busy) WidgetNavigator.back("/dashboard")
    Component.onCompleted: {
        if (nationalMode)
            screenState.chooseMode(TransferScreenState.National)
        screenState.start()
    }
    // The route gives its values once the page is made: an agency's
    // "Transfert national" opens in the national mode.
    onNationalModeChanged: if (nationalMode) screenState.chooseMode(TransferScreenState.National)

    Connections {
        target: root.screenState
        function onPickupCodeCopied(text, copied) {
            OperationFeedbackScope.present(text, copied ? OperationFeedbackTone.Success : OperationFeedbackTone.Error)
        }
        function onScanRequested(national, title, instruction) {
            root.scanRequested(national, title, instruction)
            root.openScanner(national, title, instruction)
        }
        function onCloseRequested() { WidgetNavigator.back("/dashboard") }
        function onCheckoutRequested(route) { WidgetNavigator.go(route) }
        function onChanged() {
            if (root.screenState.confirming && !confirmSheet.opened)
                confirmSheet.open()
            else if (!root.screenState.confirming && confirmSheet.opened)
                confirmSheet.close()
        }
    }

    component QrCard: Rectangle {
        id: card
        property color accent: ZorvaneTheme.palette.primary
        property bool verified: false
        property string cardTitle: ""
        // The title as a reader says it (its accents).
        property string spokenTitle: cardTitle
        property string line: ""
        property string errorText: ""
        signal tapped()
        radius: 16
        color: ZorvaneTheme.palette.surfaceAlt
        border.width: errorText.length > 0 ? 1.4 : 0
        border.color: ZorvaneTheme.palette.danger
        implicitHeight: cardRow.implicitHeight + 24 + (errorText.length > 0 ? errorLabel.implicitHeight + 6 : 0)
        Layout.fillWidth: true
        RowLayout {
            id: cardRow
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
            spacing: 12
            Rectangle {
                width: 46; height: 46; radius: 12
                color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.12)
                ZorvaneIcon {
                    anchors.centerIn: parent
                    name: card.verified ? "verified_user_outlined" : "qr_code_scanner"
                    color: card.accent
                }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: card.cardTitle; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true; elide: Text.ElideRight }
                Label { textFormat: Text.PlainText; text: card.line; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary; elide: Text.ElideRight; Layout.fillWidth: true }
            }
            ZorvaneIcon { name: "chevron_right"; color: card.accent }
        }
        Label {
            id: errorLabel
            visible: card.errorText.length > 0
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12; bottomMargin: 8 }
            textFormat: Text.PlainText
            text: card.errorText
            color: ZorvaneTheme.palette.danger
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        ZorvaneTile {
            anchors.fill: parent
            radius: card.radius
            text: card.spokenTitle
            Accessible.description: card.errorText.length > 0 ? card.errorText : card.line
            onClicked: card.tapped()
        }
    }

    ZorvaneFocusFollower {
        area: flick
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        interactive: !root.screenState.busy
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 14

            // What the person fills is closed while the step runs; its
            // button below stays, spinning and inert, and keeps the keys.
            ColumnLayout {
                enabled: !root.screenState.busy
                spacing: 14
                Layout.fillWidth: true

                OperationStatusBanner {
                    objectName: "transfer-feedback"
                    visible: root.screenState.hasFeedback && !OperationFeedbackScope.active
                    title: root.screenState.feedbackTitle
                    message: root.screenState.feedbackMessage
                    tone: root.screenState.feedbackTone
                    retryable: root.screenState.feedbackTone === OperationFeedbackTone.Error
                    Layout.fillWidth: true
                    onRetry: root.screenState.submit()
                }

                // A national transfer funded: the code the beneficiary presents
                // at the counter, to hand to the sender in private.
                OperationSectionCard {
                    objectName: "transfer-national-pickup"
                    visible: root.screenState.nationalPickupCode.length > 0
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 6
                        Label {
                            text: "Code de retrait, à transmettre au bénéficiaire en privé"
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font: ZorvaneTheme.text.caption.font
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        ZorvaneSecretText {
                            objectName: "transfer-national-pickup-code"
                            caption: "Code de retrait"
                            text: root.screenState.nationalPickupCode
                            color: ZorvaneTheme.palette.primary
                            Layout.fillWidth: true
                            onCopyRequested: root.screenState.copyNationalPickupCode()
                        }
                        ZorvaneButton {
                            objectName: "transfer-national-pickup-copy"
                            variant: ZorvaneButton.Outlined
                            iconName: "content_copy"
                            text: "Copier le code"
                            onClicked: root.screenState.copyNationalPickupCode()
                        }
                    }
                }

                OperationSectionCard {
                    objectName: "transfer-receipt"
                    visible: root.screenState.hasReceipt
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 4
                        Label { textFormat: Text.PlainText; text: root.screenState.receiptTitle; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                        Label { textFormat: Text.PlainText; text: root.screenState.receiptAmountText; font.pixelSize: 20; font.bold: true; color: ZorvaneTheme.palette.primary }
                        Label { textFormat: Text.PlainText; text: "Référence : " + root.screenState.receiptReference; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.WrapAnywhere; Layout.fillWidth: true }
                        ZorvaneButton { variant: ZorvaneButton.Text; text: "Fermer le reçu"; onClicked: root.screenState.clearReceipt() }
                    }
                }

                RowLayout {
                    objectName: "transfer-mode"
                    spacing: 6
                    Layout.fillWidth: true
                    ZorvaneSegmentButton {
                        objectName: "transfer-mode-local"
                        text: "Local"; iconName: "person"
                        selected: root.screenState.mode === TransferScreenState.Local
                        onClicked: root.screenState.chooseMode(TransferScreenState.Local)
                    }
                    ZorvaneSegmentButton {
                        objectName: "transfer-mode-national"
                        text: "National"; iconName: "explore"
                        selected: root.screenState.mode === TransferScreenState.National
                        onClicked: root.screenState.chooseMode(TransferScreenState.National)
                    }
                }

                ZorvaneButton {
                    variant: ZorvaneButton.Text
                    visible: root.screenState.showShortcuts
                    text: "Retrait en espèces par un proche"
                                    onClicked: WidgetNavigator.push("/withdraw?mode=beneficiary")
                }

                RowLayout {
                    objectName: "transfer-currency"
                    spacing: 6
                    Layout.fillWidth: true
                    ZorvaneSegmentButton {
                        objectName: "transfer-currency-usd"
                        text: "USD"; caption: "Dollars"
                        selected: root.screenState.currency === "USD"
                        onClicked: root.screenState.chooseCurrency("USD")
                    }
                    ZorvaneSegmentButton {
                        objectName: "transfer-currency-cdf"
                        text: "CDF"; caption: "Francs"
                        selected: root.screenState.currency === "CDF"
                        onClicked: root.screenState.chooseCurrency("CDF")
                    }
                }

                OperationIntro {
                    title: root.screenState.mode === TransferScreenState.National ? "Transfert national" : "Transfert local"
                    message: root.screenState.mode === TransferScreenState.National
                             ? "Route agence: ville origine vers destination" : "Utilisateur Zorvane vers utilisateur Zorvane"
                    icon: root.screenState.mode === TransferScreenState.National ? "hub" : "arrow_forward"
                    Layout.fillWidth: true
                }

                // Local recipient.
                ColumnLayout {
                    visible: root.screenState.mode === TransferScreenState.Local
                    spacing: 10
                    Layout.fillWidth: true

                    OperationSectionCard {
                        objectName: "transfer-contact"
                        visible: root.screenState.hasContact
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent.width
                            spacing: 4
                            Label { text: "Contact sélectionné"; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
                            Label { textFormat: Text.PlainText; text: root.screenState.contactName; font.bold: true; color: ZorvaneTheme.palette.textPrimary; elide: Text.ElideRight; Layout.fillWidth: true }
                            Label { visible: root.screenState.contactReferenceLine.length > 0; textFormat: Text.PlainText; text: root.screenState.contactReferenceLine; color: ZorvaneTheme.palette.textPrimary }
                            Label { text: "Vérifiez le titulaire dans le devis."; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
                            ZorvaneButton {
                                variant: ZorvaneButton.Text
                                text: "Choisir un autre destinataire"
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.dropContact()
                            }
                        }
                    }

                    RowLayout {
                        visible: !root.screenState.hasContact
                        spacing: 6
                        Layout.fillWidth: true
                        ZorvaneSegmentButton {
                            objectName: "transfer-entry-qr"
                            text: "Scanner QR"; iconName: "qr_code_scanner"
                            selected: root.screenState.entryMode === TransferScreenState.Qr
                            onClicked: root.screenState.chooseEntryMode(TransferScreenState.Qr)
                        }
                        ZorvaneSegmentButton {
                            objectName: "transfer-entry-code"
                            text: "Compte ou code"; iconName: "pin"
                            selected: root.screenState.entryMode === TransferScreenState.Code
                            onClicked: root.screenState.chooseEntryMode(TransferScreenState.Code)
                        }
                    }

                    QrCard {
                        objectName: "transfer-local-qr"
                        visible: !root.screenState.hasContact && root.screenState.entryMode === TransferScreenState.Qr
                        accent: ZorvaneTheme.palette.primary
                        verified: root.screenState.hasLocalPayload
                        cardTitle: verified ? "Destinataire scanne" : "Scanner le QR du destinataire"
                        spokenTitle: verified ? "Destinataire scanné" : cardTitle
                        line: verified ? "Le titulaire a été vérifié par Zorvane." : "Le destinataire affiche son QR Zorvane"
                        errorText: root.screenState.qrError
                        onTapped: root.screenState.requestScan(false)
                    }
                    ZorvaneTextField {
                        objectName: "transfer-paste-code"
                        visible: !root.screenState.hasContact && root.screenState.entryMode === TransferScreenState.Qr
                                 && !root.screenState.hasLocalPayload
                        placeholderText: "Ou collez le texte du QR Zorvane"
                        Layout.fillWidth: true
                        // A paste is taken as it comes; typed text with Enter or
                        // on leaving the field (Tab to "Envoyer localement").
                        onTextEdited: if (root.screenState.pastedRecipientEdited(text)) text = ""
                        onEditingFinished: if (text.trim().length > 0 && root.screenState.usePastedRecipient(text)) text = ""
                    }
                    ZorvaneQrIdentityCard {
                        visible: !root.screenState.hasContact && root.screenState.entryMode === TransferScreenState.Qr
                                 && root.screenState.localPayload.hasIdentity
                        identity: root.screenState.localPayload.identity
                        framed: true
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        objectName: "transfer-recipient"
                        visible: !root.screenState.hasContact && root.screenState.entryMode === TransferScreenState.Code
                        placeholderText: "Code recu ou compte Zorvane — Ex: 123456 ou 001 000000001001"
                        // Read as its words are said.
                        Accessible.name: "Code reçu ou compte Zorvane"
                        text: root.screenState.recipientText
                        errorText: root.screenState.recipientError
                        Layout.fillWidth: true
                        onTextEdited: root.screenState.recipientText = text
                    }
                }

                // National recipient and route.
                ColumnLayout {
                    visible: root.screenState.mode === TransferScreenState.National
                    spacing: 10
                    Layout.fillWidth: true

                    QrCard {
                        objectName: "transfer-national-qr"
                        accent: ZorvaneTheme.palette.success
                        verified: root.screenState.hasNationalPayload
                        cardTitle: verified ? "Beneficiaire scanne" : "Scanner le QR du beneficiaire"
                        spokenTitle: verified ? "Bénéficiaire scanné" : "Scanner le QR du bénéficiaire"
                        line: verified ? "Le titulaire a été vérifié par Zorvane." : "Le beneficiaire doit afficher son QR"
                        errorText: root.screenState.nationalQrError
                        onTapped: root.screenState.requestScan(true)
                    }
                    ZorvaneQrIdentityCard {
                        visible: root.screenState.nationalPayload.hasIdentity
                        identity: root.screenState.nationalPayload.identity
                        framed: true
                        Layout.fillWidth: true
                    }
                    OperationSectionCard {
                        visible: root.screenState.loadingRoutes
                        Layout.fillWidth: true
                        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: visible }
                    }
                    OperationSectionCard {
                        objectName: "transfer-no-route"
                        visible: !root.screenState.loadingRoutes && !root.screenState.hasRoutes
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent.width
                            spacing: 6
                            ZorvaneIcon { name: "hub"; color: ZorvaneTheme.palette.primary; Layout.alignment: Qt.AlignHCenter }
                            Label { text: "Aucune route nationale active"; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.alignment: Qt.AlignHCenter }
                            Label {
                                text: "Aucun trajet n’est disponible pour cette devise. Choisissez une autre devise ou réessayez plus tard."
                                horizontalAlignment: Text.AlignHCenter
                                font.pixelSize: 12
                                color: ZorvaneTheme.palette.textSecondary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            ZorvaneButton { variant: ZorvaneButton.Text; text: "Actualiser"; Layout.alignment: Qt.AlignHCenter; onClicked: root.screenState.reloadRoutes() }
                        }
                    }
                    ZorvaneComboBox {
                        label: "Route nationale"
                        objectName: "transfer-route"
                        Accessible.name: "Route nationale"
                        visible: !root.screenState.loadingRoutes && root.screenState.hasRoutes
                        model: root.screenState.routeLabels
                        currentIndex: root.screenState.selectedRouteIndex
                        Layout.fillWidth: true
                        onActivated: (index) => root.screenState.selectedRouteIndex = index
                    }
                    Label {
                        visible: root.screenState.routeError.length > 0
                        textFormat: Text.PlainText
                        text: root.screenState.routeError
                        color: ZorvaneTheme.palette.danger
                        font.pixelSize: 12
                    }
                }

                // A refusal of the amount (the form's check, the balance, a
                // limit, the service) is the field's own error line.
                ZorvaneTextField {
                    id: amountField
                    objectName: "transfer-amount"
                    label: root.screenState.amountLabel
                    text: root.screenState.amountText
                    prefixText: root.screenState.currency === "USD" ? "$ " : ""
                    suffixText: root.screenState.currency === "CDF" ? " FC" : ""
                    errorText: root.screenState.amountError
                    // Seen where it is said, clear of the navigation bar.
                    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                        target: amountField
                        shown: amountField.errorText.length > 0 && amountField.visible
                        margin: 96
                    }
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    font.pixelSize: 22
                    font.bold: true
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.amountText = text
                }

                ZorvaneTextArea {
                    objectName: "transfer-note"
                    placeholderText: "Note (optionnel)"
                    text: root.screenState.noteText
                    maximumLines: 3
                    Layout.fillWidth: true
                    onTextEdited: if (text !== root.screenState.noteText) root.screenState.noteText = text
                }
            }

            // The transfer's outcome, told once beside its action: a refusal
            // after the PIN, a result to verify (a success leaves the page).
            OperationStatusBanner {
                objectName: "transfer-outcome"
                visible: root.screenState.outcome.actionText.length > 0
                title: root.screenState.outcome.title
                message: root.screenState.outcome.actionText
                tone: root.screenState.outcome.tone
                retryable: false
                Layout.fillWidth: true
            }
            // A national transfer funded stays on the page (its pick-up
            // code is handed to the sender): its receipt is offered here.
            ReceiptOfferButton {
                offered: root.screenState.outcome.hasReceipt
                about: "Ouvrir le reçu du transfert"
                onClicked: root.screenState.outcome.openReceipt()
            }

            OperationPrimaryButton {
                objectName: "transfer-send"
                label: root.screenState.sendLabel
                iconName: "arrow_forward"
                busy: root.screenState.busy
                // Busy with its own step, it stays enabled (and inert): a
                // disabled button would drop the keys to the page's first
                // control once the review and the PIN are closed.
                enabled: root.screenState.canSend || root.screenState.busy
                Layout.fillWidth: true
                onClicked: root.screenState.submit()
            }

            ColumnLayout {
                visible: root.screenState.showShortcuts
                enabled: !root.screenState.busy
                spacing: 0
                Layout.fillWidth: true
                ZorvaneButton { variant: ZorvaneButton.Text; text: "Virements programmés"; onClicked: WidgetNavigator.push("/standing-orders") }
                ZorvaneButton { variant: ZorvaneButton.Text; text: "Transfert international en agence"; onClicked: WidgetNavigator.push("/agent-locator?service=international") }
            }
        }
    }

    TransferConfirmSheet {
        id: confirmSheet
        screenState: root.screenState
    }
}
