import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.GiftCards

// The merchant's payment request after scanning a gift QR; it debits
// nothing.
ZorvaneDialogSheet {
    id: root
    objectName: "gift-merchant-request-dialog"
    property GiftMerchantRequestState form: null
    readonly property bool live: form !== null && form.current
    readonly property bool idle: form !== null && !form.busy
    // The step's review or result is open over it: the request steps
    // aside (its fields kept) and comes back when they close.
    property bool covered: false

    shown: form !== null && form.open && !covered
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
        errorText: root.form ? root.form.amountError : ""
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
    Label {
        visible: root.live && root.form.errorText.length > 0
        text: root.form ? root.form.errorText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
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
}
