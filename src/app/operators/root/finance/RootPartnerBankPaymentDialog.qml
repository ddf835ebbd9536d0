import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.RootFinance

// "Frais de création bancaire": the bank's published fee, the paying
// account, the consent, then the shared review and the PIN. It closes
// with {applied} only once the service confirmed the payment (the page
// under it tells it, with its receipt); a lost answer keeps it open until
// the bank's record was read again.
FinanceDialogFrame {
    id: root
    objectName: "bank-payment-dialog"
    readonly property RootPartnerBankPaymentState paymentState: RootPartnerBankPaymentState {
        onFinished: (applied, message) => { root.shown = false; if (applied || message.length > 0) root.finished(applied, message) }
    }
    readonly property bool payable: paymentState.validPrice && !paymentState.free
    signal finished(bool applied, string message)

    title: "Frais de création bancaire"
    frameWidth: 500
    busy: paymentState.paying || paymentState.outcome.busy
    onDismissed: { root.shown = false; paymentState.dismiss() }

    actions: [
        ZorvaneButton {
            objectName: "bank-payment-submit"
            visible: root.payable
            text: "Confirmer avec mon PIN"
            busy: root.paymentState.paying
            enabled: root.paymentState.canPay
            onClicked: root.paymentState.pay()
        },
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: !root.paymentState.paying
            onClicked: { root.shown = false; root.paymentState.dismiss() }
        }
    ]

    Label {
        width: parent.width
        text: root.paymentState.bankName
        textFormat: Text.PlainText
        font.bold: true
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textPrimary
    }
    Label {
        visible: !root.paymentState.validPrice
        width: parent.width
        text: "Le tarif est indisponible. Fermez puis actualisez la fiche bancaire."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
    }
    Label {
        visible: root.paymentState.free
        width: parent.width
        text: "Les frais de création sont à zéro. Aucun paiement n’est nécessaire ; vous pouvez demander la certification."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
    }
    Column {
        visible: root.payable
        width: parent.width
        spacing: 10
        Label {
            objectName: "bank-payment-price"
            width: parent.width
            text: root.paymentState.priceText
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.bold: true
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
        }
        Label {
            width: parent.width
            text: "Ce règlement paie les frais de création Zorvane. Il ne constitue pas un dépôt bancaire ni un apport de fonds."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
        }
        ZorvaneComboBox {
            objectName: "bank-payment-source-" + root.paymentState.activeAccountId
            width: parent.width
            label: "Compte débité Money / Enterprise"
            model: root.shown ? root.paymentState.sources : []
            textRole: "text"
            valueRole: "value"
            currentIndex: root.paymentState.sourceIndex
            enabled: !root.paymentState.paying && !root.paymentState.accountsLoading
            onActivated: index => root.paymentState.chooseSource(index)
        }
        Label {
            visible: text.length > 0
            width: parent.width
            text: root.paymentState.sourcesProblem
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.warning
        }
        ZorvaneButton {
            visible: root.paymentState.sourcesProblem.length > 0
            text: "Actualiser les comptes"
            iconName: "refresh"
            variant: ZorvaneButton.Text
            enabled: !root.paymentState.paying && !root.paymentState.accountsLoading
            onClicked: root.paymentState.refreshAccounts()
        }
        ZorvaneCheckBox {
            objectName: "bank-payment-consent"
            width: parent.width
            text: root.paymentState.consentText
            checked: root.paymentState.consent
            enabled: root.paymentState.canConsent
            onToggled: root.paymentState.setConsent(checked)
        }
    }
    // The payment's refusal, told once (before the PIN: the balance, the
    // account; after it: the service's reason).
    OperationStatusBanner {
        objectName: "bank-payment-outcome"
        visible: root.paymentState.outcome.shown
        width: parent.width
        title: root.paymentState.outcome.title
        message: root.paymentState.outcome.text
        tone: root.paymentState.outcome.tone
        retryable: false
    }
    Label {
        objectName: "bank-payment-error"
        visible: text.length > 0
        width: parent.width
        text: root.paymentState.error
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.danger
    }
    ZorvaneButton {
        objectName: "bank-payment-reread"
        visible: root.paymentState.uncertain
        text: "Relire la fiche bancaire"
        iconName: "refresh"
        variant: ZorvaneButton.Outlined
        busy: root.paymentState.rereading
        enabled: !root.paymentState.rereading
        onClicked: root.paymentState.reread()
    }
}
