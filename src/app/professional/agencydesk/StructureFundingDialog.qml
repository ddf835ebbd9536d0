import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// "Alimenter agence": working funds from the owner's personal wallet with
// the PIN, or the references for a deposit at a partner bank. Bound to a
// dashboard state with the funding* properties and openFunding,
// closeFunding and submitFunding; a tap outside closes it, busy or not.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.heading }
    focus: true
    objectName: "agency-funding-dialog"
    property var screenState: null
    property string heading: "Alimenter agence"
    property string bankHint: "A la banque: demander un depot vers agence, puis fournir cette reference ou faire scanner le QR de la structure."
    readonly property bool busy: screenState ? screenState.fundingBusy : false

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(460, parent ? parent.width - 32 : 460)
    padding: 20
    background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface; border.color: ZorvaneTheme.palette.border }
    onClosed: if (screenState && screenState.fundingOpen) screenState.closeFunding()
    header: RowLayout {
        spacing: 8
        ZorvaneIcon { name: "add_card"; color: ZorvaneTheme.palette.info; Layout.leftMargin: 20; Layout.topMargin: 18 }
        Label {
            text: root.heading
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.topMargin: 18
            Layout.fillWidth: true
        }
    }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            text: "Ajoutez du fonds de roulement depuis votre compte personnel, ou faites un depot depuis une banque partenaire avec les references ci-dessous."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            objectName: "agency-funding-amount"
            label: "Montant depuis mon compte"
            amount: true
            text: root.screenState ? root.screenState.fundingAmount : ""
            readOnly: root.busy
            errorText: root.screenState ? root.screenState.fundingFieldError : ""
            Layout.fillWidth: true
            onTextEdited: root.screenState.fundingAmount = text
        }
        ZorvaneComboBox {
            objectName: "agency-funding-currency"
            label: "Devise"
            model: ["USD", "CDF"]
            enabled: !root.busy
            currentIndex: root.screenState && root.screenState.fundingCurrency === "CDF" ? 1 : 0
            Layout.fillWidth: true
            onActivated: (index) => root.screenState.fundingCurrency = index === 1 ? "CDF" : "USD"
        }
        ReferenceRow {
            label: "Compte Zorvane"
            value: root.screenState ? root.screenState.fundingAccount : ""
            Layout.fillWidth: true
        }
        ReferenceRow {
            visible: value.length > 0
            label: "Reference banque / QR"
            value: root.screenState ? root.screenState.fundingReference : ""
            Layout.fillWidth: true
        }
        Label {
            textFormat: Text.PlainText
            text: root.bankHint
            wrapMode: Text.Wrap
            font: ZorvaneTheme.text.caption.font
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        // What the step told beside its button; its receipt comes with
        // the page's message, once the dialog is closed.
        MoneyStepToldOutcome {
            outcome: root.screenState ? root.screenState.fundingOutcome : null
            offersReceipt: false
            bannerName: "agency-funding-error"
        }
        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignRight
            ZorvaneButton {
                objectName: "agency-funding-close"
                variant: ZorvaneButton.Text
                text: "Fermer"
                enabled: !root.busy
                onClicked: root.screenState.closeFunding()
            }
            ZorvaneButton {
                objectName: "agency-funding-submit"
                text: "Debiter mon compte"
                iconName: "account_balance_wallet"
                // Never disabled: the keys stay on it through the step,
                // which spends a second press while it runs.
                busy: root.busy
                onClicked: root.screenState.submitFunding()
            }
        }
    }
}
