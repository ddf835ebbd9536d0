import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.GroupFinance
import Zorvane.GiftCards

// The purchase of a gift, by an amount at a partner or by a product.
ZorvaneDialogSheet {
    id: root
    objectName: "gift-purchase-dialog"
    property GiftPurchaseState form: null
    readonly property bool live: form !== null && form.current
    readonly property bool idle: form !== null && !form.busy

    shown: form !== null && form.open
    title: form ? form.title : ""
    onDismissed: if (form) form.close()

    Label {
        visible: !root.live
        text: "Rouvrez les bons cadeaux depuis le compte actif."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    FinancialIntentBanner {
        visible: root.live
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "gift-purchase-partner"
        visible: root.live
        text: root.form ? root.form.partnerLabel : ""
        iconName: "storefront"
        variant: ZorvaneButton.Outlined
        enabled: root.idle
        onClicked: root.form.choosePartner()
        Layout.fillWidth: true
    }
    Label {
        visible: root.live && root.form.productText.length > 0
        text: root.form ? root.form.productText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "gift-purchase-number"
        visible: root.live
        label: "Compte Zorvane du bénéficiaire"
        maximumLength: 15
        inputMethodHints: Qt.ImhDigitsOnly
        enabled: root.idle
        text: root.form ? root.form.beneficiaryNumber : ""
        onTextEdited: root.form.beneficiaryNumber = text
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "gift-purchase-check"
        visible: root.live
        text: "Identifier le bénéficiaire"
        variant: ZorvaneButton.Tonal
        enabled: root.idle
        onClicked: root.form.previewBeneficiary()
    }
    Label {
        objectName: "gift-purchase-beneficiary"
        visible: root.live && root.form.beneficiaryText.length > 0
        text: root.form ? root.form.beneficiaryText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    ZorvaneComboBox {
        objectName: "gift-purchase-source"
        visible: root.live
        label: "Compte source Money personnel"
        textRole: "label"
        valueRole: "accountId"
        model: root.form ? root.form.sources : []
        currentIndex: root.form ? root.form.sourceIndex : -1
        enabled: root.idle
        onActivated: (index) => root.form.chooseSource(index)
        Layout.fillWidth: true
    }
    ZorvaneComboBox {
        objectName: "gift-purchase-currency"
        visible: root.live && !root.form.productMode
        label: "Devise"
        model: ["USD", "CDF"]
        currentIndex: root.form && root.form.currency === "CDF" ? 1 : 0
        enabled: root.idle
        onActivated: (index) => root.form.currency = index === 1 ? "CDF" : "USD"
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "gift-purchase-amount"
        visible: root.live && !root.form.productMode
        label: "Montant offert"
        amount: true
        suffixText: root.form ? root.form.currency : ""
        errorText: !root.form ? "" : root.form.amountError.length > 0 ? root.form.amountError : root.form.outcome.amountText
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        enabled: root.idle
        text: root.form ? root.form.amountText : ""
        onTextEdited: root.form.amountText = text
        Layout.fillWidth: true
    }
    ZorvaneTextArea {
        objectName: "gift-purchase-message"
        visible: root.live
        label: "Message personnel (facultatif)"
        maximumLines: 3
        maximumLength: 500
        enabled: root.idle
        text: root.form ? root.form.message : ""
        onTextEdited: root.form.message = text
        Layout.fillWidth: true
    }
    Label {
        visible: root.live
        textFormat: Text.PlainText
        text: root.form ? root.form.termsText : ""
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    ZorvaneCheckBox {
        objectName: "gift-purchase-terms"
        visible: root.live
        text: "Je confirme le partenaire, le bénéficiaire et les conditions du cadeau."
        checked: root.form !== null && root.form.termsAccepted
        enabled: root.idle
        onToggled: root.form.termsAccepted = checked
        Layout.fillWidth: true
    }
    Label {
        objectName: "gift-purchase-error"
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
            objectName: "gift-purchase-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: root.idle
            onClicked: root.form.close()
        }
        ZorvaneButton {
            objectName: "gift-purchase-submit"
            visible: root.live
            text: root.form && root.form.busy ? "Vérification…" : "Voir le devis de financement"
            variant: ZorvaneButton.Filled
            enabled: root.form !== null && root.form.canSubmit
            onClicked: root.form.submit()
        }
    }
    // The funding's outcome, told once under its buttons (nothing above
    // them moves); a refusal of the amount is told at the amount.
    OperationStatusBanner {
        objectName: "gift-purchase-outcome"
        visible: root.live && root.form.outcome.shown && root.form.outcome.amountText.length === 0
        title: root.form ? root.form.outcome.title : ""
        message: root.form ? root.form.outcome.text : ""
        tone: root.form ? root.form.outcome.tone : OperationFeedbackTone.Info
        retryable: false
        Layout.fillWidth: true
    }
}
