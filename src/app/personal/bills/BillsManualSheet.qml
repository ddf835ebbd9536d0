import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Bills

// The manual bill: the bill's references, its follow-up in Zorvane, the
// amount, and "Vérifier le paiement", which opens the shared review and
// PIN. A refusal is told once, at the amount or under the button, and the
// sheet keeps what was typed. Nothing here says the supplier was paid.
ZorvaneDialogSheet {
    id: root
    objectName: "bills-manual-sheet"
    required property BillsScreenState screenState
    parent: Overlay.overlay
    shown: screenState.manualOpen
    title: screenState.manualTitle
    onDismissed: screenState.closeManual()

    ZorvaneTextField {
        label: "Nom du client"
        text: root.screenState.customerName
        enabled: !root.screenState.submitting
        onTextEdited: root.screenState.customerName = text
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "bills-manual-reference"
        label: "Reference client / contrat"
        text: root.screenState.customerReference
        errorText: root.screenState.referenceError
        enabled: !root.screenState.submitting
        onTextEdited: root.screenState.customerReference = text
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        label: root.screenState.secondaryLabel
        text: root.screenState.secondaryReference
        enabled: !root.screenState.submitting
        onTextEdited: root.screenState.secondaryReference = text
        Layout.fillWidth: true
    }
    RowLayout {
        Layout.fillWidth: true
        ZorvaneTextField {
            label: "Periode"
            text: root.screenState.period
            enabled: !root.screenState.submitting
            onTextEdited: root.screenState.period = text
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "bills-manual-balance"
            text: "Consulter le solde"
            variant: ZorvaneButton.Tonal
            busy: root.screenState.balanceLoading
            enabled: !root.screenState.balanceLoading && !root.screenState.submitting
            onClicked: root.screenState.loadBalance()
        }
    }
    Label {
        visible: text.length > 0
        text: root.screenState.manualError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    OperationSectionCard {
        visible: root.screenState.hasBalance
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 4
            Label {
                textFormat: Text.PlainText
                text: root.screenState.balanceHeading
                font.bold: root.screenState.balanceLines.length > 0
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.screenState.balanceLines.join("\n")
                wrapMode: Text.Wrap
                lineHeight: 1.2
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
    }
    ZorvaneTextField {
        label: "Total à suivre dans Zorvane (facultatif)"
        helperText: "Saisissez le total communiqué par le fournisseur."
        amount: true
        text: root.screenState.totalDue
        errorText: root.screenState.totalError
        enabled: !root.screenState.submitting
        onTextEdited: root.screenState.totalDue = text
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "bills-manual-amount"
        label: "Montant à payer"
        amount: true
        text: root.screenState.amount
        errorText: root.screenState.amountError.length > 0 ? root.screenState.amountError
                                                            : root.screenState.outcome.amountText
        enabled: !root.screenState.submitting
        onTextEdited: root.screenState.amount = text
        Layout.fillWidth: true
    }
    ZorvaneComboBox {
        label: "Devise"
        model: ["USD", "CDF"]
        currentIndex: root.screenState.currency === "CDF" ? 1 : 0
        enabled: !root.screenState.submitting
        onActivated: index => root.screenState.currency = index === 1 ? "CDF" : "USD"
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "bills-manual-submit"
        text: root.screenState.submitting ? "Vérification en cours…" : "Vérifier le paiement"
        busy: root.screenState.submitting
        enabled: !root.screenState.submitting && !root.screenState.balanceLoading
                 && !root.screenState.outcome.busy
        onClicked: root.screenState.submitManual()
        Layout.fillWidth: true
    }
    // The payment's outcome while the sheet is open (a refusal after the
    // PIN, a result to verify), told once under its button.
    OperationStatusBanner {
        id: manualOutcome
        objectName: "bills-manual-outcome"
        readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
            target: manualOutcome
            shown: manualOutcome.visible
        }
        visible: root.screenState.outcome.actionText.length > 0
        title: root.screenState.outcome.title
        message: root.screenState.outcome.actionText
        tone: root.screenState.outcome.tone
        retryable: false
        Layout.fillWidth: true
    }
}
