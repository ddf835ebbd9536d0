import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.GroupFinance
import Zorvane.GiftCards

// The merchant's payment request after scanning a gift QR; it debits
// nothing.
ZorvaneDialogSheet {
    id: root
    objectName: "gift-merchant-request-dialog"
    property GiftMerchantRequestState form: null
    readonly property bool live: form !== null && form.current
    readonly property bool idle: form !== null && !form.busy

    shown: form !== null && form.open
    title: form ? form.title : ""
    onDismissed: if (form) form.close()

    Label {
        visible: !root.live
        text: "Rouvrez le contrôle commerçant depuis votre compte."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    FinancialIntentBanner {
        visible: root.live
        Layout.fillWidth: true
    }
    Label {
        visible: root.live
        text: root.form ? root.form.partnerText + "\n" + root.form.beneficiaryText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "gift-merchant-amount"
        visible: root.live && !root.form.hasProduct
        label: "Montant précis à demander"
        amount: true
        suffixText: root.form ? root.form.currency : ""
        errorText: !root.form ? "" : root.form.amountError.length > 0 ? root.form.amountError : root.form.outcome.amountText
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        enabled: root.idle
        text: root.form ? root.form.amountText : ""
        onTextEdited: root.form.amountText = text
        Layout.fillWidth: true
    }
    Label {
        visible: root.live && root.form.hasProduct
        text: root.form ? root.form.productText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    Label {
        visible: root.live
        text: "Le scan et la demande ne débitent aucun fonds. Le bénéficiaire vérifiera le partenaire et le montant sur son propre appareil avant de saisir son PIN. Aucun solde, message personnel ou renseignement du donateur n’est révélé au commerçant."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: root.idle
            onClicked: root.form.close()
        }
        ZorvaneButton {
            objectName: "gift-merchant-submit"
            visible: root.live
            text: root.form && root.form.busy ? "Vérification…" : "Vérifier la demande"
            variant: ZorvaneButton.Filled
            enabled: root.form !== null && root.form.canSubmit
            onClicked: root.form.submit()
        }
    }
    // The request's outcome, told once under its buttons; a refusal of the
    // amount is told at the amount.
    OperationStatusBanner {
        objectName: "gift-merchant-outcome"
        visible: root.live && root.form.outcome.shown && root.form.outcome.amountText.length === 0
        title: root.form ? root.form.outcome.title : ""
        message: root.form ? root.form.outcome.text : ""
        tone: root.form ? root.form.outcome.tone : OperationFeedbackTone.Info
        retryable: false
        Layout.fillWidth: true
    }
}
