import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Receipts
import Zorvane.Cash
import Zorvane.CashPointDesk

// The route /cabine/cash-withdraw: the cash point hands over the cash of a
// withdrawal ticket the customer authorised on his own phone.
FocusedFlowScaffold {
    id: root
    objectName: "cabine-withdraw-screen"
    readonly property CabineWithdrawScreenState screenState: CabineWithdrawScreenState { id: handover }
    title: "Retrait en cabine"
    maxWidth: 760
    showContextBanners: true

    Binding {
        target: handover
        property: "pageActive"
        value: root.visible && Qt.application.state === Qt.ApplicationActive
    }

    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Scanner] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root, { resolveIdentity: true })
            scannerSheet.payloadChosen.connect(function (payload) { handover.takeScan(payload) })
        }
        scannerSheet.title = "Scanner le ticket de retrait"
        scannerSheet.instruction = "Le client crée d’abord un ticket de retrait cabine depuis son propre compte."
        scannerSheet.cabineId = handover.cabineId
        scannerSheet.open()
    }

    Connections {
        target: handover
        function onChanged() {
            if (handover.completionDialogOpen && !completion.visible)
                completion.open()
            root.followDialog(beneficiaryDialog, "beneficiary")
            root.followDialog(releaseDialog, "release")
            root.followDialog(reviewDialog, "review")
        }
        function onSnack(text) { OperationFeedbackScope.show(text, OperationFeedbackTone.Success) }
    }
    // Each dialog is open exactly while the running operation waits for it.
    function followDialog(dialog, name) {
        if (handover.dialog === name && !dialog.visible)
            dialog.open()
        else if (handover.dialog !== name && dialog.visible)
            dialog.close()
    }
    CabineBeneficiaryDialog {
        id: beneficiaryDialog
        beneficiaryName: handover.beneficiaryName
        onChecked: (code, documentType, last4) => handover.answerBeneficiary(code, documentType, last4)
        onClosed: handover.dialogClosed()
    }
    CabineReleaseDialog {
        id: releaseDialog
        onConfirmedRelease: (reason) => handover.answerRelease(reason)
        onClosed: handover.dialogClosed()
    }
    CashWithdrawalReviewDialog {
        id: reviewDialog
        manager: handover.reviewManager
        current: handover.dialogCurrent
        ticketCode: handover.reviewTicketCode
        amountLabel: handover.reviewAmount
        tellerNote: handover.reviewNote
        onDecided: (action, note) => handover.answerReview(action, note)
        onClosed: handover.dialogClosed()
    }
    CashReceiptCompletionDialog {
        id: completion
        parent: Overlay.overlay
        operationTitle: handover.completionTitle
        receipt: handover.completionHasReceipt ? handover.completionReceipt : undefined
        current: handover.completionCurrent
        onClosed: handover.completionClosed()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            width: Math.min(flick.width - 32, 760)
            x: (flick.width - width) / 2
            y: 16
            spacing: 14

            Rectangle {
                Layout.fillWidth: true
                radius: 16
                color: ZorvaneTheme.palette.surface
                border.color: ZorvaneTheme.palette.border
                implicitHeight: header.implicitHeight + 32
                ColumnLayout {
                    id: header
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 6
                    Label {
                        objectName: "cabine-withdraw-name"
                        text: handover.cabineName
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        text: "Le client autorise le retrait sur son téléphone. Vous prenez son ticket en charge, remettez les espèces une seule fois, puis confirmez le paiement."
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                    }
                }
            }

            BusyIndicator {
                visible: handover.view === "restoring"
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }

            ColumnLayout {
                visible: handover.view === "no_cabine"
                Layout.fillWidth: true
                Label {
                    text: "Sélectionnez d’abord votre cabine depuis son tableau de bord."
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                }
                ZorvaneButton {
                    text: "Actualiser la cabine"
                    variant: ZorvaneButton.Text
                    onClicked: handover.reloadCabine()
                }
            }

            // Entry.
            ColumnLayout {
                objectName: "cabine-withdraw-entry"
                visible: handover.view === "entry"
                Layout.fillWidth: true
                spacing: 10
                CabinePendingWithdrawals {
                    visible: !handover.hasRecord
                    screenState: handover
                    Layout.fillWidth: true
                }
                Label {
                    text: "Ticket autorisé par le client"
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                }
                ZorvaneBearerCodeField {
                    objectName: "cabine-withdraw-code"
                    visible: !handover.hasScannedTicket && !handover.hasRecord
                    enabled: !handover.busy
                    label: "Code du ticket"
                    helperText: "Code remis par le client"
                    errorText: handover.codeError
                    text: handover.code
                    onTextEdited: handover.code = text
                    Layout.fillWidth: true
                }
                ZorvaneQrIdentityCard {
                    visible: handover.hasScannedTicket
                    identity: handover.scannedIdentity
                    caption: "Titulaire du retrait"
                    framed: true
                    // Its surface hugs its lines, at the column's left; scaled down
                    // when the column is narrower.
                    Layout.maximumWidth: parent ? parent.width : implicitWidth
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    ZorvaneButton {
                        text: "Scanner le ticket"
                        variant: ZorvaneButton.Outlined
                        iconName: "qr_code_scanner"
                        enabled: !handover.busy && !handover.hasRecord
                        onClicked: root.openScanner()
                    }
                    ZorvaneButton {
                        objectName: "cabine-withdraw-claim"
                        text: handover.phase === "claim" ? "Vérifier la prise en charge" : "Vérifier et prendre en charge"
                        enabled: !handover.busy
                        onClicked: handover.claim()
                    }
                }
                CabineWithdrawNotice { screenState: handover; view: "entry" }
                // A scanned ticket the cash point does not list (a typed one
                // is refused on the code's line).
                OperationStatusBanner {
                    objectName: "cabine-withdraw-entry-outcome"
                    visible: handover.outcome.actionText.length > 0 && handover.outcome.tone !== OperationFeedbackTone.Success
                    title: handover.outcome.title
                    message: handover.outcome.actionText
                    tone: handover.outcome.tone
                    Layout.fillWidth: true
                }
                Label {
                    text: "Ne saisissez aucun montant et ne scannez pas le QR personnel. Le montant et le compte sont fixés par le ticket que le client a autorisé."
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                }
            }

            // Summary.
            Rectangle {
                objectName: "cabine-withdraw-summary"
                visible: handover.view === "summary"
                Layout.fillWidth: true
                radius: 16
                color: ZorvaneTheme.palette.surface
                border.color: ZorvaneTheme.palette.border
                implicitHeight: summary.implicitHeight + 32
                ColumnLayout {
                    id: summary
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 8
                    Label { text: "Récapitulatif du ticket"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                    Label { text: "Ticket pris en charge"; color: ZorvaneTheme.palette.success }
                    Label {
                        visible: handover.beneficiaryLine.length > 0
                        text: handover.beneficiaryLine
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    ZorvaneQrIdentityCard {
                        visible: handover.hasScannedTicket
                        identity: handover.scannedIdentity
                        Layout.fillWidth: true
                    }
                    WithdrawalAmounts {
                        rows: handover.amountRows
                        Layout.fillWidth: true
                    }
                }
            }
            ColumnLayout {
                visible: handover.view === "summary" && handover.phase === "claimed"
                Layout.fillWidth: true
                spacing: 10
                Label {
                    visible: handover.reviewStatus === "pending" || handover.reviewStatus === "rejected"
                    textFormat: Text.PlainText
                    text: handover.reviewStatus === "pending" ? "Le complément attend la décision du gérant."
                                                              : "Le gérant a renvoyé le complément. Complétez-le avant la remise."
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    ZorvaneButton {
                        visible: handover.reviewStatus === "pending"
                        text: "Vérifier la décision"
                        variant: ZorvaneButton.Outlined
                        enabled: !handover.busy
                        onClicked: handover.claim()
                    }
                    ZorvaneButton {
                        objectName: "cabine-withdraw-submit-review"
                        visible: handover.reviewStatus !== "pending" && handover.reviewStatus !== "approved"
                        text: "Soumettre au gérant"
                        variant: ZorvaneButton.Outlined
                        enabled: !handover.busy
                        onClicked: handover.submitReview()
                    }
                    ZorvaneButton {
                        objectName: "cabine-withdraw-begin"
                        visible: handover.reviewStatus !== "pending" && handover.reviewStatus !== "rejected"
                        text: "Commencer la remise des espèces"
                        enabled: !handover.busy
                        onClicked: handover.beginHandover()
                    }
                }
            }
            ColumnLayout {
                visible: handover.view === "summary" && handover.phase !== "claimed"
                Layout.fillWidth: true
                spacing: 10
                // A normal handover reads as one; the amber warning is for a
                // handover whose recording is still to be checked.
                Label {
                    objectName: "cabine-withdraw-handover-guide"
                    visible: handover.phase !== "payment_submitted"
                    text: "Comptez le montant exact et remettez-le une seule fois au client, puis confirmez la remise."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Rectangle {
                    objectName: "cabine-withdraw-uncertain"
                    visible: handover.phase === "payment_submitted"
                    Layout.fillWidth: true
                    radius: 12
                    color: ZorvaneTheme.palette.surfaceAlt
                    border.color: ZorvaneTheme.palette.warning
                    implicitHeight: warning.implicitHeight + 24
                    Label {
                        id: warning
                        anchors.fill: parent
                        anchors.margins: 12
                        text: "L’enregistrement de cette remise doit être vérifié. Ne remettez jamais une seconde fois les espèces. Une remise incertaine exige un responsable."
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.Wrap
                    }
                }
                ZorvaneCheckBox {
                    objectName: "cabine-withdraw-handed"
                    visible: handover.phase !== "payment_submitted"
                    enabled: !handover.busy
                    text: "J’ai remis une seule fois le montant exact en espèces au client."
                    checked: handover.cashHanded
                    onToggled: handover.cashHanded = checked
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "cabine-withdraw-finish"
                    text: handover.phase === "payment_submitted" ? "Vérifier l’enregistrement du même ticket"
                                                                : "Enregistrer les espèces remises"
                    enabled: !handover.busy && (handover.cashHanded || handover.phase === "payment_submitted")
                    onClicked: handover.finish()
                }
                // The confirmation refused or left to verify, told once
                // under its button.
                OperationStatusBanner {
                    objectName: "cabine-withdraw-outcome"
                    visible: handover.outcome.shown && handover.outcome.tone !== OperationFeedbackTone.Success
                    title: handover.outcome.title
                    message: handover.outcome.text
                    tone: handover.outcome.tone
                    Layout.fillWidth: true
                }
            }

            // Completion.
            ColumnLayout {
                objectName: "cabine-withdraw-completion"
                visible: handover.view === "completion"
                Layout.fillWidth: true
                spacing: 10
                ZorvaneIcon {
                    name: "verified"
                    size: 56
                    color: ZorvaneTheme.palette.primary
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    textFormat: Text.PlainText
                    text: handover.completionTitle
                    font.pixelSize: 20
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: "Aucune nouvelle remise d’espèces ne doit être effectuée pour ce ticket."
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Label {
                    visible: handover.completionAmount.length > 0
                    text: handover.completionAmount
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.alignment: Qt.AlignHCenter
                }
                ReceiptOfferButton {
                    objectName: "cabine-withdraw-receipt"
                    offered: handover.outcome.hasReceipt
                    about: "Ouvrir le reçu du retrait"
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: handover.outcome.openReceipt()
                }
                CashReceiptPrintButton {
                    visible: handover.completionHasReceipt
                    receipt: handover.completionHasReceipt ? handover.completionReceipt : undefined
                    current: handover.completionCurrent
                    Layout.alignment: Qt.AlignHCenter
                }
                ZorvaneButton {
                    text: "Traiter un autre ticket"
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: handover.anotherTicket()
                }
            }

            // Beside the summary's or the completion's buttons; the entry
            // says it under its own.
            CabineWithdrawNotice {
                screenState: handover
                visible: handover.notice.length > 0 && handover.noticePlace === "action" && handover.view !== "entry"
            }
            ProgressBar {
                visible: handover.busy && !handover.checkingBeneficiary
                indeterminate: true
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "cabine-withdraw-release"
                visible: handover.cabineId.length > 0 && handover.view !== "completion"
                text: "Responsable : contrôle d’une remise abandonnée"
                variant: ZorvaneButton.Text
                iconName: "supervisor_account"
                enabled: !handover.busy
                Layout.maximumWidth: column.width
                onClicked: handover.release()
            }
            CabineWithdrawNotice { screenState: handover; place: "release" }
        }
    }
}
