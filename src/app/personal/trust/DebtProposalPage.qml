import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Contacts
import Zorvane.Trust

// The loan proposal: the other person, the user's own account and the terms
// he proposes, then "Vérifier les conditions". Every control waits while an
// action of the page runs.
ColumnLayout {
    id: root
    objectName: "debt-proposal"
    property DebtProposalForm form: null
    readonly property bool lender: form !== null && form.lender
    readonly property bool free: form !== null && !form.busy
    spacing: 12

    // The shared scanner sheet lives in the scanner module, which builds on
    // the transfers module: it is made when first asked for, by its address.
    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Scanner] " + component.errorString())
                root.form.dismissScan()
                return
            }
            scannerSheet = component.createObject(root, { resolveIdentity: false })
            scannerSheet.payloadChosen.connect(payload => root.form.acceptScan(payload))
            scannerSheet.dismissed.connect(() => root.form.dismissScan())
        }
        scannerSheet.title = root.form.scanTitle
        scannerSheet.instruction = "Placez le QR de son compte Money Zorvane dans le cadre."
        scannerSheet.footerText = "Vérifiez le titulaire et le numéro du compte après le scan."
        scannerSheet.open()
    }
    Connections {
        target: root.form
        function onScanRequested() { root.openScanner() }
    }

    Label {
        objectName: "debt-proposal-title"
        textFormat: Text.PlainText
        text: root.lender ? "Prêter de l’argent" : "Demander un prêt"
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
    }
    Label {
        textFormat: Text.PlainText
        text: root.lender
              ? "L’emprunteur doit accepter vos conditions. Vous pourrez ensuite verser le prêt avec votre PIN."
              : "Envoyez votre demande au prêteur. S’il accepte les conditions, il pourra verser le prêt sur votre compte."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    ZorvaneComboBox {
        objectName: "debt-role"
        visible: root.form !== null && root.form.roleChoosable
        label: "Votre rôle"
        model: ["Je souhaite emprunter", "Je propose de prêter"]
        currentIndex: root.lender ? 1 : 0
        enabled: root.free
        onActivated: index => root.form.changeRole(index === 1)
        Layout.fillWidth: true
    }
    ZorvaneComboBox {
        objectName: "debt-currency"
        label: "Devise"
        model: ["USD", "CDF"]
        currentIndex: root.form !== null && root.form.currency === "CDF" ? 1 : 0
        enabled: root.free
        onActivated: index => root.form.changeCurrency(index === 1 ? "CDF" : "USD")
        Layout.fillWidth: true
    }

    Label {
        textFormat: Text.PlainText
        text: root.lender ? "Choisir l’emprunteur" : "Choisir le prêteur"
        font.pixelSize: 16
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        Layout.topMargin: 4
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton {
            objectName: "debt-choose-contact"
            text: "Choisir un contact"
            variant: ZorvaneButton.Tonal
            iconName: "contacts"
            enabled: root.free
            onClicked: root.form.chooseContact()
        }
        ZorvaneButton {
            objectName: "debt-scan"
            text: "Scanner un QR Zorvane"
            variant: ZorvaneButton.Tonal
            iconName: "qr_code_scanner"
            enabled: root.free
            onClicked: root.form.scanCounterparty()
        }
        ZorvaneButton {
            objectName: "debt-enter-number"
            visible: root.lender
            text: "Saisir un numéro de compte"
            variant: ZorvaneButton.Tonal
            iconName: "dialpad"
            enabled: root.free
            onClicked: root.form.enterAccountNumber()
        }
    }
    OperationSectionCard {
        objectName: "debt-counterparty"
        visible: root.form !== null && root.form.verified
        Layout.fillWidth: true
        RowLayout {
            width: parent ? parent.width : 0
            spacing: 12
            ZorvaneIcon {
                name: "verified_user_outlined"
                color: ZorvaneTheme.palette.primary
                Layout.alignment: Qt.AlignTop
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: root.form ? root.form.counterpartyName : ""
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: root.form ? root.form.counterpartyAccount : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }
    }
    Label {
        objectName: "debt-contact-line"
        visible: text.length > 0
        text: root.form ? root.form.contactLine : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }

    ZorvaneComboBox {
        objectName: "debt-own-account"
        label: root.lender ? "Mon compte à débiter" : "Mon compte de réception"
        model: root.form ? root.form.accounts : []
        textRole: "text"
        valueRole: "value"
        currentIndex: root.form ? root.form.accountIndex : -1
        errorText: root.form ? root.form.accountError : ""
        enabled: root.free
        onActivated: index => root.form.chooseAccount(root.form.accounts[index].value)
        Layout.fillWidth: true
        Layout.topMargin: 4
    }
    ZorvaneTextField {
        objectName: "debt-amount"
        label: "Montant du prêt"
        amount: true
        suffixText: root.form ? root.form.currency : ""
        text: root.form ? root.form.amountText : ""
        errorText: root.form ? root.form.amountError : ""
        readOnly: !root.free
        onTextEdited: root.form.amountText = text
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "debt-rate"
        visible: root.form !== null && root.form.interestEnabled
        label: "Intérêt fixe en %"
        amount: true
        text: root.form ? root.form.rateText : ""
        helperText: root.form ? root.form.rateHelp : ""
        errorText: root.form ? root.form.rateError : ""
        readOnly: !root.free
        onTextEdited: root.form.rateText = text
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "debt-due"
        text: root.form ? root.form.dueText : ""
        variant: ZorvaneButton.Outlined
        iconName: "event"
        enabled: root.free
        onClicked: root.form.openDuePicker()
    }
    ZorvaneTextField {
        objectName: "debt-note"
        label: "Motif (facultatif)"
        maximumLength: 200
        text: root.form ? root.form.noteText : ""
        readOnly: !root.free
        onTextEdited: root.form.noteText = text
        Layout.fillWidth: true
    }
    ColumnLayout {
        visible: root.form !== null && root.form.automaticOffered
        spacing: 4
        Layout.fillWidth: true
        ZorvaneSwitch {
            objectName: "debt-automatic"
            text: "Proposer un remboursement automatique"
            checked: root.form !== null && root.form.automatic
            enabled: root.free
            onToggled: root.form.automatic = checked
            Layout.fillWidth: true
        }
        Label {
            textFormat: Text.PlainText
            text: root.form ? root.form.automaticText : ""
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
    ZorvaneButton {
        objectName: "debt-propose"
        text: "Vérifier les conditions"
        enabled: root.form !== null && root.form.canVerify
        onClicked: root.form.propose()
        Layout.fillWidth: true
        Layout.topMargin: 4
    }

    DebtAccountNumberDialog {
        parent: Overlay.overlay
        form: root.form
    }
    ZorvaneContactPicker {
        id: debtContactPicker
        objectName: "debt-contact-picker"
        parent: Overlay.overlay
        pickerState: root.form ? root.form.contactPicker : null
        PopupFollower { popup: debtContactPicker; shown: root.form !== null && root.form.contactPickerOpen }
        onClosed: if (root.form.contactPickerOpen) root.form.closeContactPicker()
    }
    TrustDatePicker {
        objectName: "debt-date-picker"
        parent: Overlay.overlay
        shown: root.form !== null && root.form.pickerOpen
        title: "Choisir l’échéance"
        helpText: "Échéance (heure de Kinshasa)"
        earliest: root.form ? root.form.pickerEarliest : new Date()
        latest: root.form ? root.form.pickerLatest : new Date()
        start: root.form ? root.form.pickerStart : new Date()
        onPicked: day => root.form.pickDate(day)
    }
}
