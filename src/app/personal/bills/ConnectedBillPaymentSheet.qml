import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Bills

// The connected biller's invoice: looked up with the provider, chosen,
// reviewed and paid with the transaction PIN.
ZorvaneDialogSheet {
    id: root
    objectName: "bills-connected-sheet"
    property ConnectedBillSheetState sheet: null
    parent: Overlay.overlay
    shown: sheet !== null
    title: sheet ? sheet.title : ""

    Label {
        visible: root.sheet !== null && !root.sheet.current
        text: "La session ou le compte actif a changé. Rouvrez la facture."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    ColumnLayout {
        visible: root.sheet !== null && root.sheet.current
        spacing: 10
        Layout.fillWidth: true
        ZorvaneTextField {
            objectName: "bills-connected-reference"
            label: root.sheet ? root.sheet.referenceLabel : ""
            text: root.sheet ? root.sheet.reference : ""
            maximumLength: 120
            enabled: root.sheet !== null && !root.sheet.busy
            onTextEdited: root.sheet.reference = text
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            objectName: "bills-connected-province"
            visible: root.sheet !== null && root.sheet.provinces.length > 0
            label: "Province"
            model: root.sheet ? root.sheet.provinces : []
            textRole: "label"
            valueRole: "code"
            currentIndex: root.sheet ? indexOfValue(root.sheet.province) : -1
            enabled: root.sheet !== null && !root.sheet.busy
            onActivated: root.sheet.province = currentValue
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "bills-connected-lookup"
            text: "Vérifier la référence"
            variant: ZorvaneButton.Tonal
            enabled: root.sheet !== null && !root.sheet.busy
            onClicked: root.sheet.lookup()
            Layout.fillWidth: true
        }
        ProgressBar {
            visible: root.sheet !== null && root.sheet.busy
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: root.sheet ? root.sheet.errorText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }
        ZorvaneButton {
            visible: root.sheet !== null && root.sheet.showRecoveryLink
            text: "Suivi des paiements"
            variant: ZorvaneButton.Text
            onClicked: { root.dismissed(); WidgetNavigator.push("/payment-recovery") }
        }
        ZorvaneButton {
            visible: root.sheet !== null && root.sheet.showPinLink
            text: "Configurer le PIN"
            variant: ZorvaneButton.Text
            onClicked: { root.dismissed(); WidgetNavigator.push("/change-pin") }
        }
        Label {
            visible: root.sheet !== null && root.sheet.noInvoice
            text: "Aucune facture à régler pour cette référence."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            objectName: "bills-connected-invoice"
            visible: root.sheet !== null && root.sheet.invoiceChoices.length > 1
            label: "Choisir la facture"
            model: root.sheet ? root.sheet.invoiceChoices : []
            currentIndex: root.sheet ? root.sheet.selectedIndex : -1
            enabled: root.sheet !== null && !root.sheet.busy
            onActivated: index => root.sheet.selectedIndex = index
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: root.sheet ? root.sheet.invoiceLines.join("\n") : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.3
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        // A balance short of the total, told beside the invoice's total.
        Label {
            id: amountRefusal
            objectName: "bills-connected-amount-refusal"
            readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                target: amountRefusal
                shown: amountRefusal.visible
            }
            visible: text.length > 0
            text: root.sheet ? root.sheet.outcome.amountText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.danger
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "bills-connected-pay"
            visible: root.sheet !== null && root.sheet.invoiceLines.length > 0
            text: "Confirmer avec mon PIN"
            enabled: root.sheet !== null && !root.sheet.busy && !root.sheet.outcome.busy
            onClicked: root.sheet.pay()
            Layout.fillWidth: true
        }
        // The payment's outcome while the sheet is open (a refusal after the
        // PIN, a result to verify), told once under its button.
        OperationStatusBanner {
            id: sheetOutcome
            objectName: "bills-connected-outcome"
            readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                target: sheetOutcome
                shown: sheetOutcome.visible
            }
            visible: root.sheet !== null && root.sheet.outcome.actionText.length > 0
            title: root.sheet ? root.sheet.outcome.title : ""
            message: root.sheet ? root.sheet.outcome.actionText : ""
            tone: root.sheet ? root.sheet.outcome.tone : OperationFeedbackTone.Info
            retryable: false
            Layout.fillWidth: true
        }
        // Leaves the invoice unpaid (Échap does the same).
        ZorvaneButton {
            objectName: "bills-connected-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            enabled: root.sheet !== null && !root.sheet.busy
            onClicked: root.dismissed()
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
