import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Vouchers

// "Bons ciblés" (the issuer's batches of kits) or "Remettre un kit" (the
// partner merchant's check, hand-over and closing of a voucher).
FocusedFlowScaffold {
    id: root
    objectName: "targeted-vouchers-screen"
    property bool merchantView: false
    readonly property TargetedVouchersScreenState screenState: TargetedVouchersScreenState { merchantView: root.merchantView }
    readonly property TargetedVouchersScreenState s: screenState

    title: s.title
    maxWidth: 660
    showContextBanners: !root.merchantView
    actions: [
        ZorvaneToolButton {
            objectName: "vouchers-refresh"
            enabled: !root.s.busy
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.s.reload()
        }
    ]

    Label {
        visible: !root.s.signedIn
        anchors.centerIn: parent
        text: "Reconnectez-vous pour continuer."
        color: ZorvaneTheme.palette.textSecondary
    }

    Flickable {
        id: flick
        visible: root.s.signedIn
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 12
            width: flick.width - 32
            spacing: 10

            // The page's reading and its failures, in a place kept for them: the
            // controls under them never move when they come or go.
            ToldPlace {
                objectName: "vouchers-told"
                framed: false
                lines: 2
                ProgressBar { visible: root.s.busy; indeterminate: true; Layout.fillWidth: true }
                Label {
                    objectName: "vouchers-error"
                    visible: text.length > 0
                    text: root.s.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.danger
                    Layout.fillWidth: true
                }
            }

            // ---- issuer: one batch ----
            ColumnLayout {
                visible: !root.merchantView && root.s.hasBatch
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton { text: "Retour aux lots"; variant: ZorvaneButton.Text; enabled: !root.s.busy; onClicked: root.s.closeBatch() }
                // The batch just funded: its outcome told once, with its
                // receipt.
                OperationStatusBanner {
                    objectName: "vouchers-issue-outcome"
                    visible: root.s.outcome.text.length > 0
                    title: root.s.outcome.title
                    message: root.s.outcome.text
                    tone: root.s.outcome.tone
                    retryable: false
                    Layout.fillWidth: true
                }
                ReceiptOfferButton {
                    objectName: "vouchers-issue-receipt"
                    offered: root.s.outcome.hasReceipt
                    about: "Ouvrir le reçu du financement du lot"
                    onClicked: root.s.outcome.openReceipt()
                }
                Repeater {
                    model: root.s.batchLines
                    delegate: Label { required property string modelData; textFormat: Text.PlainText; text: modelData; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                }
                Repeater {
                    model: root.s.vouchers
                    delegate: Rectangle {
                        id: voucher
                        required property var modelData
                        required property int index
                        radius: 12
                        color: ZorvaneTheme.palette.surface
                        border.color: ZorvaneTheme.palette.border
                        implicitHeight: voucherRow.implicitHeight + 20
                        Layout.fillWidth: true
                        RowLayout {
                            id: voucherRow
                            x: 12
                            y: 10
                            width: voucher.width - 24
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                Label { textFormat: Text.PlainText; text: voucher.modelData.name; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true; wrapMode: Text.Wrap }
                                Label { textFormat: Text.PlainText; text: voucher.modelData.line; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true; wrapMode: Text.Wrap }
                            }
                            ZorvaneIconButton {
                                visible: voucher.modelData.hasCode
                                iconName: "content_copy"
                                toolTipText: "Copier le code à transmettre en privé"
                                onClicked: root.s.copyCode(voucher.index)
                            }
                        }
                    }
                }
                Label { visible: text.length > 0; textFormat: Text.PlainText; text: root.s.copiedText; color: ZorvaneTheme.palette.primary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                ZorvaneButton {
                    visible: root.s.canExpire
                    text: "Restituer les bons non pris en charge"
                    variant: ZorvaneButton.Outlined
                    enabled: !root.s.busy
                    onClicked: root.s.expireBatch()
                }
            }

            // ---- issuer: the quote ----
            ColumnLayout {
                visible: !root.merchantView && !root.s.hasBatch && root.s.hasQuote
                spacing: 8
                Layout.fillWidth: true
                Label { text: "Vérifiez le devis"; font.pixelSize: 18; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                Repeater {
                    model: root.s.quoteLines
                    delegate: Label { required property string modelData; textFormat: Text.PlainText; text: modelData; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                }
                // What the funding step told of this quote (a balance short
                // of its total, a refusal after the PIN, a result to
                // check), beside its button.
                OperationStatusBanner {
                    objectName: "vouchers-quote-outcome"
                    visible: root.s.outcome.text.length > 0
                    title: root.s.outcome.title
                    message: root.s.outcome.text
                    tone: root.s.outcome.tone
                    retryable: false
                    Layout.fillWidth: true
                }
                // Side by side, one under the other where the page is too
                // narrow for both (a row wider than the page pushed the
                // quote's lines past the window's edge).
                Flow {
                    id: quoteActions
                    spacing: 10
                    Layout.fillWidth: true
                    ZorvaneButton { objectName: "vouchers-issue"; fitWithin: quoteActions; text: "Confirmer avec mon PIN"; variant: ZorvaneButton.Filled; enabled: !root.s.busy; busy: root.s.outcome.busy; onClicked: root.s.issue() }
                    ZorvaneButton { fitWithin: quoteActions; text: "Retour au lot"; variant: ZorvaneButton.Text; enabled: !root.s.busy && !root.s.outcome.busy; onClicked: root.s.backToForm() }
                }
            }

            // ---- issuer: the form and the batches ----
            ColumnLayout {
                visible: !root.merchantView && !root.s.hasBatch && !root.s.hasQuote
                spacing: 8
                Layout.fillWidth: true
                Label {
                    visible: root.s.organizations.length === 0 && !root.s.busy
                    text: "Aucun partenariat de bons ciblés n’est habilité pour vos organisations."
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ColumnLayout {
                    visible: root.s.organizations.length > 0
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneComboBox { label: "Organisation"; model: root.s.organizations; currentIndex: root.s.organizationIndex; enabled: !root.s.busy; onActivated: (i) => root.s.selectOrganization(i); Layout.fillWidth: true }
                    ZorvaneComboBox { label: "Compte à débiter"; model: root.s.accounts; currentIndex: root.s.accountIndex; enabled: !root.s.busy; onActivated: (i) => root.s.selectAccount(i); Layout.fillWidth: true }
                    ZorvaneComboBox { label: "Marchand partenaire"; model: root.s.merchants; currentIndex: root.s.merchantIndex; enabled: !root.s.busy; onActivated: (i) => root.s.selectMerchant(i); Layout.fillWidth: true }
                    ZorvaneTextField { label: "Titre du lot"; text: root.s.batchTitle; enabled: !root.s.busy; onTextEdited: root.s.batchTitle = text; Layout.fillWidth: true }
                    ZorvaneComboBox { label: "Devise"; model: ["CDF", "USD"]; currentIndex: root.s.currencyIndex; enabled: !root.s.busy; onActivated: (i) => root.s.currencyIndex = i; Layout.fillWidth: true }
                    ZorvaneTextField { label: "Montant par kit"; amount: true; text: root.s.unitAmount; enabled: !root.s.busy; onTextEdited: root.s.unitAmount = text; Layout.fillWidth: true }
                    ZorvaneTextField { label: "Validité en jours"; inputMethodHints: Qt.ImhDigitsOnly; text: root.s.validity; enabled: !root.s.busy; onTextEdited: root.s.validity = text; Layout.fillWidth: true }
                    Label { text: "Articles du kit"; font.bold: true; color: ZorvaneTheme.palette.textSecondary }
                    ZorvaneTextArea { placeholderText: "2 | Cahiers\n1 | Cartable"; text: root.s.items; enabled: !root.s.busy; onTextChanged: root.s.items = text; Layout.fillWidth: true; Layout.preferredHeight: 90 }
                    Label { text: "Bénéficiaires"; font.bold: true; color: ZorvaneTheme.palette.textSecondary }
                    ZorvaneTextArea { placeholderText: "F01 | Nom complet\nF02 | Nom complet"; text: root.s.beneficiaries; enabled: !root.s.busy; onTextChanged: root.s.beneficiaries = text; Layout.fillWidth: true; Layout.preferredHeight: 110 }
                    ZorvaneButton { objectName: "vouchers-prepare"; text: "Voir le devis du lot"; variant: ZorvaneButton.Filled; enabled: root.s.canPrepare; onClicked: root.s.prepare() }
                }
                Label { text: "Lots émis"; font.pixelSize: 18; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.topMargin: 8 }
                Repeater {
                    model: root.s.batches
                    delegate: ZorvaneItemDelegate {
                        id: batchRow
                        required property var modelData
                        required property int index
                        Accessible.name: batchRow.modelData.title + ", " + batchRow.modelData.line
                        Layout.fillWidth: true
                        enabled: !root.s.busy
                        contentItem: RowLayout {
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                Label { textFormat: Text.PlainText; text: batchRow.modelData.title; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true; elide: Text.ElideRight }
                                Label { textFormat: Text.PlainText; text: batchRow.modelData.line; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true; elide: Text.ElideRight }
                            }
                            ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
                        }
                        onClicked: root.s.openBatch(index)
                    }
                }
            }

            // ---- merchant ----
            ColumnLayout {
                visible: root.merchantView
                spacing: 8
                Layout.fillWidth: true
                ZorvaneBearerCodeField { objectName: "vouchers-code"; label: "Code présenté par le bénéficiaire"; text: root.s.code; enabled: !root.s.busy; onTextEdited: root.s.code = text; onAccepted: { if (!root.s.busy) root.s.lookup() } Layout.fillWidth: true }
                ZorvaneButton { objectName: "vouchers-lookup"; text: "Vérifier le bon"; variant: ZorvaneButton.Outlined; enabled: !root.s.busy; onClicked: root.s.lookup() }
                Rectangle {
                    visible: root.s.hasPreview
                    radius: 14
                    color: ZorvaneTheme.palette.surface
                    border.color: ZorvaneTheme.palette.border
                    implicitHeight: previewColumn.implicitHeight + 28
                    Layout.fillWidth: true
                    ColumnLayout {
                        id: previewColumn
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 6
                        Repeater {
                            model: root.s.previewLines
                            delegate: Label { required property string modelData; required property int index; textFormat: Text.PlainText; text: modelData; font.bold: index === 0; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                        }
                        ZorvaneCheckBox { visible: root.s.canClaim; text: "La pièce originale correspond au nom et à la personne présente."; checked: root.s.identityChecked; enabled: !root.s.busy; onToggled: root.s.identityChecked = checked; Layout.fillWidth: true }
                        ZorvaneButton { visible: root.s.canClaim; text: "Prendre en charge"; variant: ZorvaneButton.Filled; enabled: root.s.identityChecked && !root.s.busy; onClicked: root.s.claim() }
                        ZorvaneCheckBox { visible: root.s.canConfirm; text: "J’ai remis tous les articles du kit au bénéficiaire."; checked: root.s.deliveredChecked; enabled: !root.s.busy; onToggled: root.s.deliveredChecked = checked; Layout.fillWidth: true }
                        ZorvaneButton { visible: root.s.canConfirm; text: "Confirmer la remise"; variant: ZorvaneButton.Filled; enabled: root.s.deliveredChecked && !root.s.busy; busy: root.s.outcome.busy; onClicked: root.s.confirmDelivery() }
                        ZorvaneTextField { visible: root.s.canRelease; label: "Motif de clôture par le responsable"; text: root.s.reason; enabled: !root.s.busy; onTextEdited: root.s.reason = text; Layout.fillWidth: true }
                        ZorvaneCheckBox { visible: root.s.canRelease; text: "J’ai vérifié qu’aucun article n’a été remis."; checked: root.s.nothingChecked; enabled: !root.s.busy; onToggled: root.s.nothingChecked = checked; Layout.fillWidth: true }
                        ZorvaneButton { visible: root.s.canRelease; text: "Clôturer et restituer"; variant: ZorvaneButton.Outlined; enabled: root.s.nothingChecked && !root.s.busy; busy: root.s.outcome.busy; onClicked: root.s.release() }
                        // In a place kept for it while a voucher is shown: the list of
                        // claims under the card stays under the pointer.
                        ToldPlace {
                            objectName: "vouchers-merchant-told"
                            withReceipt: true
                            // The kit handed over or the claim closed: its
                            // outcome told once, beside its action, with its
                            // receipt.
                            OperationStatusBanner {
                                objectName: "vouchers-merchant-outcome"
                                visible: root.s.outcome.text.length > 0
                                title: root.s.outcome.title
                                message: root.s.outcome.text
                                tone: root.s.outcome.tone
                                retryable: false
                                Layout.fillWidth: true
                            }
                            ReceiptOfferButton {
                                objectName: "vouchers-merchant-receipt"
                                offered: root.s.outcome.hasReceipt
                                about: "Ouvrir le reçu du bon réglé"
                                onClicked: root.s.outcome.openReceipt()
                            }
                        }
                    }
                }
                Label { visible: root.s.claims.length > 0; text: "Bons en attente de remise"; font.pixelSize: 18; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.topMargin: 8 }
                Repeater {
                    model: root.s.claims
                    delegate: ZorvaneItemDelegate {
                        id: claimRow
                        required property var modelData
                        required property int index
                        Accessible.name: claimRow.modelData.title + ", " + claimRow.modelData.line
                        Layout.fillWidth: true
                        enabled: !root.s.busy
                        contentItem: RowLayout {
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                Label { textFormat: Text.PlainText; text: claimRow.modelData.title; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true; elide: Text.ElideRight }
                                Label { textFormat: Text.PlainText; text: claimRow.modelData.line; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                            }
                            ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
                        }
                        onClicked: root.s.openClaim(index)
                    }
                }
            }
        }
    }
}
