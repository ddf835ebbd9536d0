import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit
import Zorvane.BankDesk

// The "Dépôt" tab of the bank desk: the bank and branch that received the
// cash, the account to credit and its verification, the bank ticket's
// depositor, date, net amount and currency, the pool account of the bank,
// the origin of the funds, the bank's reference and the photo of its
// ticket, then "Vérifier et soumettre le dépôt". Layout only: everything is
// read from and handed to `deposit` (a BankDepositDesk).
OperationSectionCard {
    id: root
    objectName: "bank-deposit-workspace"
    required property BankDepositDesk deposit
    property int epoch: 0
    property real windowWidth: width
    signal scanRequested()
    signal deskQrRequested(string qrText)
    signal dateRequested()
    signal ticketsRequested()

    enabled: !deposit.busy

    ColumnLayout {
        width: parent.width
        spacing: 12

        Label {
            text: "Proposer un dépôt bancaire"
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.h3.font
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        // Root: the bank and branch that really received the funds.
        ColumnLayout {
            objectName: "bank-deposit-root-block"
            visible: root.deposit.isRoot
            spacing: 8
            Layout.fillWidth: true
            Label {
                text: "Dépôt root auprès d’une banque partenaire"
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: "Choisissez la banque et l’agence ayant réellement reçu les fonds. Joignez son reçu pour le contrôle indépendant avant le crédit. Ce choix ne crée aucune affectation de guichet."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Flow {
                id: rootSelectors
                spacing: 16
                Layout.fillWidth: true
                readonly property real half: width >= 700 ? (width - 16) / 2 : width
                ZorvaneComboBox {
                    objectName: "bank-deposit-root-bank"
                    width: rootSelectors.half
                    label: "Banque ayant reçu les fonds"
                    placeholderText: "Choisissez la banque"
                    model: root.deposit.rootBanks
                    textRole: "label"
                    valueRole: "value"
                    currentIndex: root.deposit.rootBankIndex
                    onActivated: (index) => root.deposit.chooseRootBank(index)
                }
                ZorvaneComboBox {
                    objectName: "bank-deposit-root-branch"
                    width: rootSelectors.half
                    label: "Agence figurant sur le reçu"
                    placeholderText: "Choisissez l’agence"
                    enabled: root.deposit.branchSelectable
                    model: root.deposit.branches
                    textRole: "label"
                    valueRole: "value"
                    currentIndex: root.deposit.branchIndex
                    onActivated: (index) => root.deposit.chooseBranch(index)
                }
            }
            Label {
                visible: text.length > 0
                text: root.deposit.rootNoBankText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.warning
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        // A teller without a fixed branch names the branch on the receipt.
        ColumnLayout {
            visible: !root.deposit.isRoot && root.deposit.showBranchSelector
            spacing: 8
            Layout.fillWidth: true
            ZorvaneComboBox {
                objectName: "bank-deposit-branch"
                label: "Agence figurant sur le reçu"
                placeholderText: "Choisissez l’agence"
                enabled: root.deposit.branchSelectable
                model: root.deposit.branches
                textRole: "label"
                valueRole: "value"
                currentIndex: root.deposit.branchIndex
                onActivated: (index) => root.deposit.chooseBranch(index)
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "bank-deposit-branch-qr"
                Layout.maximumWidth: parent.width
                visible: root.deposit.branchQr.length > 0
                variant: ZorvaneButton.Tonal
                iconName: "qr_code"
                text: "Afficher le QR du guichet"
                onClicked: root.deskQrRequested(root.deposit.branchQr)
            }
        }

        // A customer's announced deposit being completed.
        ColumnLayout {
            visible: root.deposit.hasRequest
            spacing: 4
            Layout.fillWidth: true
            OperationStatusBanner {
                objectName: "bank-deposit-request-banner"
                title: "Demande du client"
                message: "Vérifiez les espèces reçues et complétez le ticket bancaire avant de transmettre le dépôt."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "bank-deposit-leave-request"
                Layout.maximumWidth: parent.width
                variant: ZorvaneButton.Text
                iconName: "close"
                text: "Quitter cette demande"
                onClicked: root.deposit.leaveRequest()
            }
        }

        // The account to credit.
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            ColumnLayout {
                objectName: "bank-deposit-avatar"
                visible: root.windowWidth >= 600
                spacing: 4
                Layout.alignment: Qt.AlignTop
                Rectangle {
                    implicitWidth: 72
                    implicitHeight: 72
                    radius: 36
                    color: Qt.alpha(ZorvaneTheme.palette.primary, 0.14)
                    Label {
                        anchors.centerIn: parent
                        visible: root.deposit.targetInitials.length > 0
                        text: root.deposit.targetInitials
                        textFormat: Text.PlainText
                        font.pixelSize: 22
                        font.weight: Font.ExtraBold
                        color: ZorvaneTheme.palette.primary
                    }
                    ZorvaneIcon {
                        anchors.centerIn: parent
                        visible: root.deposit.targetInitials.length === 0
                        name: "person"
                        size: 36
                        color: ZorvaneTheme.palette.primary
                    }
                }
                Label {
                    text: root.deposit.hasTarget ? "Identifié" : "Client"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.preferredWidth: 72
                }
            }
            ColumnLayout {
                spacing: 8
                Layout.fillWidth: true
                RowLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    ZorvaneTextField {
                        id: targetAccountField
                        objectName: "bank-deposit-target-account"
                        label: "Numéro Zorvane ou QR du compte à créditer"
                        placeholderText: "001 000000001001"
                        maximumLength: 300
                        readOnly: root.deposit.hasRequest
                        errorText: root.deposit.customerError
                        text: root.deposit.customerInput
                        onTextEdited: root.deposit.customerInput = text
                        onAccepted: if (!root.deposit.resolving) root.deposit.resolve()
                        Layout.fillWidth: true
                    }
                    ZorvaneIconButton {
                        objectName: "bank-deposit-scan-customer"
                        visible: !root.deposit.hasRequest
                        iconName: "qr_code_scanner"
                        toolTipText: "Scanner le QR client"
                        Accessible.name: "Scanner le QR client"
                        onClicked: root.scanRequested()
                    }
                }
                ZorvaneButton {
                    objectName: "bank-deposit-resolve-account"
                    Layout.maximumWidth: parent.width
                    variant: ZorvaneButton.Outlined
                    iconName: "how_to_reg"
                    text: "Vérifier le titulaire et le type"
                    enabled: !root.deposit.resolving
                    busy: root.deposit.resolving
                    onClicked: root.deposit.resolve()
                }
            }
        }

        BankCashTargetPreview {
            identity: root.deposit.targetIdentity
            typeLabel: root.deposit.targetTypeLabel
            hasTarget: root.deposit.hasTarget
            resolving: root.deposit.resolving
            Layout.fillWidth: true
        }

        ZorvaneTextField {
            id: depositorField
            objectName: "bank-deposit-depositor-name"
            label: "Nom du déposant figurant sur le ticket bancaire"
            maximumLength: 160
            errorText: root.deposit.depositorError
            text: root.deposit.depositorName
            onTextEdited: root.deposit.depositorName = text
            Layout.fillWidth: true
        }

        ZorvaneButton {
            objectName: "bank-deposit-received-date"
            Layout.maximumWidth: parent.width
            variant: ZorvaneButton.Outlined
            text: "Date du ticket bancaire : " + root.deposit.ticketDateShown
            enabled: !root.deposit.submitting
            onClicked: root.dateRequested()
        }

        Label {
            text: "Montant crédité par la banque"
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            text: "Saisissez le montant net indiqué sur le ticket bancaire. Les frais Zorvane éventuels seront affichés séparément."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            ZorvaneTextField {
                id: amountField
                objectName: "bank-deposit-amount"
                label: "Montant net"
                amount: true
                readOnly: root.deposit.amountLocked
                errorText: root.deposit.amountError
                text: root.deposit.amountText
                onTextEdited: root.deposit.amountText = text
                Layout.fillWidth: true
                Layout.preferredWidth: 2
            }
            ZorvaneComboBox {
                objectName: "bank-deposit-currency"
                label: "Devise"
                enabled: !root.deposit.hasRequest
                model: ["USD", "CDF"]
                currentIndex: root.deposit.currency === "CDF" ? 1 : 0
                onActivated: (index) => root.deposit.chooseCurrency(index === 1 ? "CDF" : "USD")
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }

        Rectangle {
            objectName: "bank-deposit-pool-account"
            radius: 12
            color: ZorvaneTheme.palette.surfaceAlt
            implicitHeight: poolColumn.implicitHeight + 20
            Layout.fillWidth: true
            ColumnLayout {
                id: poolColumn
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 2
                Label {
                    text: root.deposit.poolTitle
                    textFormat: Text.PlainText
                    font: ZorvaneTheme.text.bodySmall.font
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                TextEdit {
                    text: root.deposit.poolAccount
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    selectionColor: ZorvaneTheme.palette.primary
                    Layout.fillWidth: true
                }
            }
        }
        Label {
            objectName: "bank-deposit-unavailable"
            visible: text.length > 0
            text: root.deposit.unavailableText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        ZorvaneTextField {
            objectName: "bank-deposit-notes"
            label: "Note complémentaire"
            text: root.deposit.notes
            onTextEdited: root.deposit.notes = text
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            title: "Contrôle indépendant"
            message: "Un gérant affecté au guichet ou un Root indépendant contrôle la réception des fonds et le justificatif avant le crédit."
            tone: OperationFeedbackTone.Info
            Layout.fillWidth: true
        }

        ZorvaneComboBox {
            objectName: "bank-deposit-source-kind"
            label: "Origine des fonds reçus"
            enabled: !root.deposit.submitting
            model: [{ value: "cash", label: "Espèces reçues au guichet" },
                    { value: "bank_transfer", label: "Versement bancaire encaissé" }]
            textRole: "label"
            valueRole: "value"
            currentIndex: root.deposit.sourceKind === "bank_transfer" ? 1 : 0
            onActivated: (index) => root.deposit.chooseSourceKind(index === 1 ? "bank_transfer" : "cash")
            Layout.fillWidth: true
        }

        ZorvaneTextField {
            id: referenceField
            objectName: "bank-deposit-reference"
            label: "Référence unique du reçu / versement"
            helperText: "Recopiez exactement la référence émise par la banque, y compris les zéros initiaux."
            errorText: root.deposit.bankReferenceError
            enabled: !root.deposit.submitting
            text: root.deposit.bankReference
            onTextEdited: root.deposit.bankReference = text
            Layout.fillWidth: true
        }

        // The photo and, beside it, what is missing of it.
        ColumnLayout {
            id: proofField
            objectName: "bank-deposit-proof-field"
            readonly property string errorText: root.deposit.proofError
            spacing: 4
            Layout.fillWidth: true
            FundingProofPicker {
                objectName: "bank-deposit-proof-" + root.epoch
                title: "Photo du ticket bancaire de dépôt"
                description: "Ticket émis par la banque, avec montant net crédité, devise et référence lisibles."
                file: root.deposit.proof
                pickerEnabled: !root.deposit.submitting
                onPicked: (file) => root.deposit.proof = file
                onRemoved: root.deposit.removeProof()
                Layout.fillWidth: true
            }
            Label {
                id: proofErrorLine
                objectName: "bank-deposit-proof-error"
                visible: proofField.errorText.length > 0
                text: proofField.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.danger
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                Layout.fillWidth: true
                readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                    target: proofErrorLine
                    shown: proofErrorLine.visible
                }
            }
        }

        OperationStatusBanner {
            id: depositResult
            objectName: "bank-deposit-result"
            visible: root.deposit.outcomeText.length > 0 || root.deposit.resultText.length > 0
            title: root.deposit.outcomeText.length === 0 ? "Dépôt à vérifier"
                 : root.deposit.recorded && !root.deposit.outcome.refused ? "Ticket de dépôt enregistré"
                 : root.deposit.outcome.title
            message: root.deposit.outcomeText.length > 0 ? root.deposit.outcomeText : root.deposit.resultText
            tone: root.deposit.outcomeText.length > 0 ? root.deposit.outcome.tone : OperationFeedbackTone.Error
            Layout.fillWidth: true
            // Seen where it is said, clear of the navigation bar.
            readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                target: depositResult
                shown: depositResult.visible
                margin: 96
            }
        }
        ReceiptOfferButton {
            objectName: "bank-deposit-receipt"
            offered: root.deposit.outcome.hasReceipt
            about: "Ouvrir le reçu du ticket de dépôt"
            onClicked: root.deposit.outcome.openReceipt()
        }

        ColumnLayout {
            objectName: "bank-deposit-created"
            visible: root.deposit.recorded
            spacing: 8
            Layout.fillWidth: true
            BankTicketCode {
                visible: root.deposit.createdCode.length > 0
                code: root.deposit.createdCode
                Layout.fillWidth: true
            }
            Label {
                visible: root.deposit.createdCreator.length > 0
                text: "Créé par " + root.deposit.createdCreator
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "bank-deposit-see-tickets"
                Layout.maximumWidth: parent.width
                variant: ZorvaneButton.Text
                iconName: "confirmation_number"
                text: "Consulter les tickets de la banque"
                onClicked: root.ticketsRequested()
            }
        }

        ZorvaneButton {
            objectName: "bank-deposit-submit"
            iconName: "verified"
            text: root.deposit.busy ? "Creation ticket..." : "Vérifier et soumettre le dépôt"
            busy: root.deposit.busy
            enabled: root.deposit.unavailableText.length === 0 && !root.deposit.busy
            onClicked: root.deposit.submit()
            Layout.fillWidth: true
        }
    }

    // A refusal beside its field is brought into view.
    readonly property ZorvaneScrollIntoView revealCustomer: ZorvaneScrollIntoView {
        target: targetAccountField
        shown: root.deposit.customerError.length > 0
    }
    readonly property ZorvaneScrollIntoView revealDepositor: ZorvaneScrollIntoView {
        target: depositorField
        shown: root.deposit.depositorError.length > 0
    }
    readonly property ZorvaneScrollIntoView revealAmount: ZorvaneScrollIntoView {
        target: amountField
        shown: root.deposit.amountError.length > 0
    }
    readonly property ZorvaneScrollIntoView revealReference: ZorvaneScrollIntoView {
        target: referenceField
        shown: root.deposit.bankReferenceError.length > 0
    }
}
