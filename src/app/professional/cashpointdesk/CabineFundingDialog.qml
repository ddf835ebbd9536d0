import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.CashPointDesk

// "Alimenter cabine": working funds from the owner's own wallet, or the
// references for a deposit at a partner bank.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Alimenter cabine" }
    focus: true
    objectName: "cabine-funding-dialog"
    required property CabineDashboardScreenState screenState
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    width: Math.min(460, parent ? parent.width - 32 : 460)
    background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface }
    header: RowLayout {
        spacing: 8
        ZorvaneIcon { name: "add_card"; color: ZorvaneTheme.palette.primary; Layout.leftMargin: 20; Layout.topMargin: 18 }
        Label {
            text: "Alimenter cabine"
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.topMargin: 18
        }
    }

    component ReferenceRow: ColumnLayout {
        property string label: ""
        property string value: ""
        spacing: 2
        Layout.fillWidth: true
        Label { textFormat: Text.PlainText; text: parent.label; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
        TextEdit {
            text: parent.value
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            selectionColor: ZorvaneTheme.palette.primary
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
            objectName: "cabine-funding-amount"
            label: "Montant depuis mon compte"
            amount: true
            iconName: "payments"
            text: root.screenState.fundingAmount
            readOnly: root.screenState.fundingBusy
            errorText: root.screenState.fundingFieldError
            Layout.fillWidth: true
            onTextEdited: root.screenState.fundingAmount = text
        }
        ZorvaneComboBox {
            objectName: "cabine-funding-currency"
            label: "Devise"
            model: ["USD", "CDF"]
            enabled: !root.screenState.fundingBusy
            currentIndex: root.screenState.fundingCurrency === "CDF" ? 1 : 0
            Layout.fillWidth: true
            onActivated: (index) => root.screenState.fundingCurrency = index === 1 ? "CDF" : "USD"
        }
        ReferenceRow { label: "Compte Zorvane"; value: root.screenState.fundingAccount }
        ReferenceRow {
            visible: root.screenState.fundingReference.length > 0
            label: "Reference banque / QR"
            value: root.screenState.fundingReference
        }
        Label {
            text: "A la banque: demander un depot vers cabine, puis fournir cette reference ou faire scanner le QR de la structure."
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        // What the step told beside its button; its receipt comes with
        // "Alimentation terminee", once the dialog is closed.
        MoneyStepToldOutcome {
            outcome: root.screenState.fundingOutcome
            offersReceipt: false
            bannerName: "cabine-funding-error"
        }
    }
    footer: Item {
        implicitHeight: buttons.implicitHeight + 20
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.top: parent.top
            spacing: 8
            ZorvaneButton {
                objectName: "cabine-funding-close"
                variant: ZorvaneButton.Text
                text: "Fermer"
                enabled: !root.screenState.fundingBusy
                onClicked: root.screenState.closeFunding()
            }
            ZorvaneButton {
                objectName: "cabine-funding-submit"
                text: "Debiter mon compte"
                iconName: "account_balance_wallet"
                // Never disabled: the keys stay on it through the step,
                // which spends a second press while it runs.
                busy: root.screenState.fundingBusy
                onClicked: root.screenState.submitFunding()
            }
        }
    }
}
