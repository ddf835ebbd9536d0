import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit
import Zorvane.BankDesk
import Zorvane.Payroll

// The declaration of a bank contribution or an internal endowment (and the
// correction or bank completion of a contribution), as a modal dialog that
// a tap outside does not close. It answers `finished(true)` once the
// service accepted the request, `finished(false)` when left.
//     CompanyFundingForm { id: form; kind: "contribution"; banks: page.banks; onFinished: ok => ... }
Dialog {
    id: dialog
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: dialog; name: dialog.title }
    focus: true
    objectName: "company-funding-form"
    property alias kind: formState.kind
    property alias banks: formState.banks
    property alias previous: formState.previous
    property alias completeBankDetails: formState.completeBankDetails
    property alias operationKey: formState.operationKey
    readonly property CompanyFundingFormState form: CompanyFundingFormState { id: formState }
    property bool answered: false
    signal finished(bool accepted)

    function finish(ok) {
        if (answered)
            return
        answered = true
        close()
        finished(ok)
    }

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.NoAutoClose
    width: parent ? Math.min(560, parent.width - 16) : 560
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.max(8, Math.round((parent.height - height) / 2)) : 0
    height: parent ? Math.min(implicitHeight, parent.height - 16) : implicitHeight
    title: formState.title
    onClosed: finish(false)

    Connections {
        target: formState
        function onAccepted() { dialog.finish(true) }
        function onChanged() {
            if (!formState.summaryOpen && summary.visible)
                summary.close()
            if (formState.summaryOpen && !summary.visible) {
                const given = formState.summaryRows
                const rows = []
                for (let i = 0; i < given.length; ++i)
                    rows.push({ label: given[i].label, value: given[i].value })
                summary.showCompanyFundingSummary(rows, formState.summaryNote, "Vérifiez les informations")
            }
        }
    }
    CompanyFundingSummaryDialog {
        id: summary
        current: formState.current
        onAnswered: (confirmed) => formState.answerSummary(confirmed)
    }

    background: Rectangle {
        radius: 12
        color: ZorvaneTheme.palette.surface
        border.width: 1
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        padding: 16
        bottomPadding: 4
        font.pixelSize: 18
        font.weight: Font.Bold
        color: ZorvaneTheme.palette.textPrimary
    }

    contentItem: Flickable {
        id: scroller
        implicitWidth: 520
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        contentWidth: width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: body
            width: scroller.width
            spacing: 10
            enabled: !formState.busy

            Label {
                visible: !formState.current
                text: "Fermez ce formulaire et reconnectez-vous."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: formState.current
                spacing: 10
                Layout.fillWidth: true

                Label {
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: formState.rejectedNote
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.warning
                    Layout.fillWidth: true
                }
                Label {
                    textFormat: Text.PlainText
                    text: formState.contribution
                          ? "La banque reçoit d’abord les fonds et émet son ticket. Le dossier est ensuite saisi et contrôlé dans Zorvane."
                          : "Choisissez l’origine des fonds disponibles, puis le compte Zorvane à approvisionner."
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: formState.completionNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                InfoSectionHeading { title: "1. Origine et devise"; textStyle: "subtitle"; Layout.fillWidth: true }
                ZorvaneComboBox {
                    objectName: "company-treasury-source"
                    visible: !formState.contribution
                    label: "Origine de la trésorerie"
                    model: [{ label: "Non ventilé · à rapprocher", value: "legacy" }, { label: "Banque partenaire", value: "bank" }]
                    textRole: "label"
                    valueRole: "value"
                    currentIndex: formState.treasurySource === "bank" ? 1 : 0
                    onActivated: (index) => formState.treasurySource = currentValue
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "company-currency"
                    label: "Devise"
                    model: ["USD", "CDF"]
                    enabled: !formState.completeBankDetails
                    currentIndex: formState.currency === "CDF" ? 1 : 0
                    onActivated: (index) => formState.currency = currentText
                    Layout.fillWidth: true
                }
                ColumnLayout {
                    visible: formState.needsBank
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneComboBox {
                        objectName: "company-partner-bank"
                        label: "Banque partenaire"
                        model: formState.bankOptions
                        textRole: "label"
                        valueRole: "value"
                        placeholderText: "Choisir une banque"
                        errorText: formState.fieldErrors.bank || ""
                        currentIndex: {
                            const options = formState.bankOptions
                            for (let i = 0; i < options.length; ++i)
                                if (options[i].value === formState.bankId)
                                    return i
                            return -1
                        }
                        onActivated: (index) => formState.bankId = currentValue
                        Layout.fillWidth: true
                    }
                    PartnerBankProvisionalNotice { bank: formState.bank; Layout.fillWidth: true }
                    Label {
                        visible: formState.banks.length === 0
                        text: "Aucune banque n’est disponible. Faites configurer les coordonnées bancaires, la certification et un agent Zorvane affecté."
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    ZorvaneComboBox {
                        objectName: "company-bank-branch-" + formState.bankId
                        visible: formState.branchOptions.length > 0
                        label: "Agence bancaire (si concernée)"
                        model: formState.branchOptions
                        textRole: "label"
                        valueRole: "value"
                        currentIndex: {
                            const options = formState.branchOptions
                            for (let i = 0; i < options.length; ++i)
                                if (options[i].value === formState.branchId)
                                    return i
                            return 0
                        }
                        onActivated: (index) => formState.branchId = currentValue
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        visible: formState.bankId.length > 0
                        label: "Compte bancaire Zorvane · " + formState.currency
                        text: formState.bankAccount.length > 0 ? formState.bankAccount : "Non configuré"
                        readOnly: true
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: text.length > 0
                        text: formState.notReady
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.danger
                        Layout.fillWidth: true
                    }
                }
                InfoSectionHeading { title: "2. Informations du mouvement"; textStyle: "subtitle"; Layout.fillWidth: true }
                ZorvaneTextField {
                    objectName: "company-amount"
                    label: formState.contribution ? "Montant crédité par la banque" : "Montant de la dotation"
                    helperText: formState.contribution
                                ? "Saisissez le montant net indiqué sur le ticket bancaire. Les frais Zorvane éventuels seront affichés séparément."
                                : ""
                    amount: true
                    readOnly: formState.completeBankDetails
                    text: formState.amount
                    errorText: formState.fieldErrors.amount || ""
                    onTextEdited: formState.amount = text
                    Layout.fillWidth: true
                }
                ZorvaneTextArea {
                    objectName: "company-purpose"
                    label: "Objet et origine de l’opération"
                    minimumLines: 2
                    readOnly: formState.completeBankDetails
                    text: formState.purpose
                    errorText: formState.fieldErrors.purpose || ""
                    onTextChanged: if (formState.purpose !== text) formState.purpose = text.slice(0, 500)
                    Layout.fillWidth: true
                }
                ColumnLayout {
                    visible: formState.contribution
                    spacing: 10
                    Layout.fillWidth: true
                    ZorvaneTextField {
                        objectName: "company-depositor"
                        label: "Nom du déposant"
                        maximumLength: 160
                        text: formState.depositorName
                        errorText: formState.fieldErrors.depositor || ""
                        onTextEdited: formState.depositorName = text
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        objectName: "company-bank-reference"
                        label: "Référence exacte du ticket bancaire"
                        maximumLength: 160
                        readOnly: formState.completeBankDetails
                        text: formState.bankReference
                        errorText: formState.fieldErrors.reference || ""
                        onTextEdited: formState.bankReference = text
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        objectName: "company-received-date"
                        label: "Date figurant sur le ticket bancaire"
                        placeholderText: "AAAA-MM-JJ"
                        helperText: "Du 2020-01-01 à aujourd’hui."
                        readOnly: formState.completeBankDetails
                        text: formState.ticketDate
                        onEditingFinished: formState.ticketDate = text
                        Layout.fillWidth: true
                    }
                    InfoSectionHeading { title: "3. Ticket bancaire"; textStyle: "subtitle"; Layout.fillWidth: true }
                    FundingProofPicker {
                        visible: !formState.completeBankDetails
                        title: "Photo du ticket émis par la banque"
                        description: "Ticket bancaire lisible : banque, date, montant, devise et référence. JPEG ou PNG, 5 Mo maximum."
                        onPicked: (file) => formState.setProof(file)
                        onRemoved: formState.removeProof()
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: formState.proof.isEmpty && formState.evidenceId.length > 0
                        text: "Le ticket bancaire déjà enregistré est conservé. Le montant, la référence et la date historiques ne sont pas modifiés."
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    ZorvaneCheckBox {
                        objectName: "company-bank-receipt-checked"
                        visible: formState.canAttest
                        text: "J’ai vérifié le ticket auprès de la banque et la réception effective des fonds."
                        checked: formState.bankReceiptChecked
                        onToggled: formState.bankReceiptChecked = checked
                        Layout.fillWidth: true
                    }
                }
                ColumnLayout {
                    visible: !formState.contribution
                    spacing: 10
                    Layout.fillWidth: true
                    ZorvaneComboBox {
                        label: "Type de bénéficiaire"
                        model: [{ label: "Compte utilisateur", value: "user" }, { label: "Agence", value: "agency" },
                                { label: "Cabine", value: "cabine" }]
                        textRole: "label"
                        valueRole: "value"
                        currentIndex: formState.targetType === "agency" ? 1 : formState.targetType === "cabine" ? 2 : 0
                        onActivated: (index) => formState.targetType = currentValue
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        objectName: "company-target-account"
                        label: "Compte Zorvane à 15 chiffres"
                        helperText: "Les anciens numéros enregistrés restent recherchables."
                        placeholderText: "001 000000001001"
                        inputMethodHints: Qt.ImhDigitsOnly
                        maximumLength: 23
                        text: formState.targetAccount
                        errorText: formState.fieldErrors.target || ""
                        onTextEdited: formState.targetAccount = text
                        Layout.fillWidth: true
                    }
                }
                Label {
                    objectName: "company-form-error"
                    visible: text.length > 0
                    text: formState.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.danger
                    Layout.fillWidth: true
                }
            }
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 24
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            ZorvaneButton {
                variant: ZorvaneButton.Text
                text: formState.current ? "Annuler" : "Fermer"
                enabled: !formState.busy
                onClicked: dialog.finish(false)
            }
            ZorvaneButton {
                objectName: "company-form-review"
                visible: formState.current
                text: formState.busy ? "Traitement…" : "Vérifier les informations"
                busy: formState.busy
                enabled: !formState.busy
                onClicked: formState.submit()
            }
        }
    }
}
