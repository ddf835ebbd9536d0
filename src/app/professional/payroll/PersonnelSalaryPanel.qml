import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.Payroll

// The payroll dossier of one staff member for a root operator: the linked
// personal account, the salary history and the proposals that another
// root approves.
ColumnLayout {
    id: panel
    objectName: "personnel-salary-panel"
    property int staffNumber: 0
    readonly property PersonnelSalaryPanelState panelState: PersonnelSalaryPanelState {
        staffNumber: panel.staffNumber
    }
    readonly property PersonnelSalaryPanelState s: panelState
    spacing: 10

    Label {
        visible: !panel.s.hasScope
        text: "Connexion Root requise."
        horizontalAlignment: Text.AlignHCenter
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    RowLayout {
        visible: panel.s.hasScope
        Layout.fillWidth: true
        ZorvaneLabel { text: "Paie du personnel"; textStyle: "h3"; Layout.fillWidth: true }
        ZorvaneIconButton {
            objectName: "personnel-salary-refresh"
            iconName: "refresh"
            enabled: !panel.s.busy
            toolTipText: "Actualiser la paie"
            onClicked: panel.s.reload()
        }
    }
    // What the panel tells (its reading, a salary paid, a proposal held, a
    // refusal) has its place kept beforehand: the dossier under it never
    // moves.
    ToldPlace {
        objectName: "personnel-salary-told"
        keeps: panel.s.hasScope
        withReceipt: true
        ProgressBar { visible: panel.s.busy; indeterminate: true; Layout.fillWidth: true }
        // A salary paid, a proposal held for another root: told once, in its
        // tone (never red), with no retry; the payment's receipt beside it.
        OperationStatusBanner {
            objectName: "personnel-salary-notice"
            visible: panel.s.notice.length > 0
            title: panel.s.outcome.shown ? panel.s.outcome.title : panel.s.noticeTone === OperationFeedbackTone.Pending ? "Demande enregistrée" : ""
            message: panel.s.notice
            tone: panel.s.noticeTone
            retryable: false
            Layout.fillWidth: true
        }
        ReceiptOfferButton {
            objectName: "personnel-salary-receipt"
            offered: panel.s.outcome.hasReceipt
            onClicked: panel.s.outcome.openReceipt()
        }
        Label {
            objectName: "personnel-salary-error"
            visible: text.length > 0
            text: panel.s.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }
    }

    ColumnLayout {
        visible: panel.s.hasScope && panel.s.hasDossier
        spacing: 8
        Layout.fillWidth: true
        RowLayout {
            visible: panel.s.proposalsText.length > 0
            Layout.fillWidth: true
            Label { textFormat: Text.PlainText; text: panel.s.proposalsText; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.warning; Layout.fillWidth: true }
            ZorvaneButton {
                variant: ZorvaneButton.Text
                text: "Double validation"
                onClicked: WidgetNavigator.push("/root/sensitive-approvals")
            }
        }
        Label {
            visible: !panel.s.canPrepare
            text: "Cette identité est hors du périmètre de préparation de la paie."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Label {
            visible: !panel.s.sourceConfigured
            text: "Configurez le compte de société dédié avant de préparer ou de verser un salaire."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Label {
            objectName: "personnel-salary-employee"
            visible: panel.s.employee.length > 0
            text: "Employé : " + panel.s.employee
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneLabel { text: "Compte personnel bénéficiaire"; textStyle: "subtitle"; Layout.fillWidth: true }
        Label {
            visible: !panel.s.hasBeneficiary
            text: "Aucun compte personnel lié."
            color: ZorvaneTheme.palette.textSecondary
        }
        ColumnLayout {
            visible: panel.s.hasBeneficiary
            spacing: 2
            TextEdit { text: panel.s.beneficiaryName; textFormat: TextEdit.PlainText; readOnly: true; selectByMouse: true; color: ZorvaneTheme.palette.textPrimary }
            TextEdit { text: panel.s.beneficiaryNumber; textFormat: TextEdit.PlainText; readOnly: true; selectByMouse: true; color: ZorvaneTheme.palette.textSecondary }
            Label { textFormat: Text.PlainText; text: panel.s.linkText; color: panel.s.linkActive ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textSecondary }
        }
        Label {
            objectName: "personnel-salary-not-employee"
            visible: text.length > 0
            text: panel.s.beneficiaryWarning
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.warning
            Layout.fillWidth: true
        }
        Flow {
            visible: panel.s.canPrepare
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "personnel-salary-link"
                variant: ZorvaneButton.Tonal
                text: panel.s.linkActive ? "Proposer un autre compte" : "Lier un compte personnel"
                enabled: panel.s.canAct
                onClicked: inputDialog.openFor("account")
            }
            ZorvaneButton {
                objectName: "personnel-salary-unlink"
                visible: panel.s.beneficiaryActive
                variant: ZorvaneButton.Outlined
                text: "Proposer le retrait du lien"
                enabled: panel.s.canAct
                onClicked: panel.s.proposeUnlink()
            }
            ZorvaneButton {
                id: prepareButton
                objectName: "personnel-salary-prepare"
                visible: panel.s.linkActive
                text: "Préparer un salaire"
                enabled: panel.s.canAct && panel.s.sourceConfigured
                onClicked: inputDialog.openFor("amount")
            }
        }
        OperationSectionCard {
            objectName: "personnel-salary-pending"
            visible: panel.s.hasPending
            Layout.fillWidth: true
            ColumnLayout {
                width: parent ? parent.width : 0
                spacing: 6
                Label {
                    text: panel.s.pendingText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.weight: Font.DemiBold
                    color: ZorvaneTheme.palette.warning
                    Layout.fillWidth: true
                }
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "personnel-salary-verify"
                        variant: ZorvaneButton.Tonal
                        iconName: "sync"
                        text: "Vérifier le versement"
                        enabled: !panel.s.busy
                        onClicked: panel.s.reload()
                    }
                    ZorvaneButton {
                        objectName: "personnel-salary-resume"
                        visible: panel.s.canPrepare && panel.s.sourceConfigured
                        variant: ZorvaneButton.Outlined
                        text: "Reprendre ce même devis"
                        enabled: !panel.s.busy
                        onClicked: panel.s.resume()
                    }
                }
            }
        }
        ZorvaneLabel { text: "Historique des salaires"; textStyle: "subtitle"; Layout.fillWidth: true }
        Label {
            visible: panel.s.entries.length === 0
            text: "Aucun salaire enregistré."
            color: ZorvaneTheme.palette.textSecondary
        }
        Repeater {
            model: panel.s.entries
            delegate: OperationSectionCard {
                required property var modelData
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent ? parent.width : 0
                    spacing: 4
                    Label { text: modelData.title; textFormat: Text.PlainText; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                    Label { text: modelData.status; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textSecondary }
                    Label { visible: text.length > 0; text: modelData.paidAt; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textSecondary }
                    TextEdit { visible: text.length > 0; text: modelData.reference; textFormat: TextEdit.PlainText; readOnly: true; selectByMouse: true; color: ZorvaneTheme.palette.textSecondary }
                    TextEdit { visible: text.length > 0; text: modelData.operation; textFormat: TextEdit.PlainText; readOnly: true; selectByMouse: true; color: ZorvaneTheme.palette.textSecondary }
                    ConfirmedReceiptActions {
                        receipt: modelData.hasReceipt ? modelData.receipt : undefined
                        current: panel.s.hasScope
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "personnel-salary-pay"
                        visible: modelData.approved && panel.s.canPrepare && panel.s.payable
                        text: "Vérifier et verser"
                        enabled: panel.s.canAct && panel.s.pendingLoaded
                        onClicked: panel.s.pay(modelData.id)
                    }
                    ZorvaneButton {
                        visible: modelData.approved && panel.s.canPrepare
                        variant: ZorvaneButton.Outlined
                        danger: true
                        text: "Proposer l’annulation"
                        enabled: panel.s.canAct
                        onClicked: panel.s.proposeCancel(modelData.id)
                    }
                }
            }
        }
        ZorvaneButton {
            visible: panel.s.hasMore
            variant: ZorvaneButton.Text
            text: "Charger les salaires suivants"
            enabled: !panel.s.busy
            onClicked: panel.s.loadMore()
        }
    }

    Connections {
        target: panel.s
        function onChanged() {
            if (!panel.s.summaryOpen && summary.visible)
                summary.close()
            if (panel.s.summaryOpen && !summary.visible) {
                // The rows as a JavaScript array of { label, value }.
                const given = panel.s.summaryRows
                const rows = []
                for (let i = 0; i < given.length; ++i)
                    rows.push({ label: given[i].label, value: given[i].value })
                summary.showCompanyFundingSummary(rows, panel.s.summaryNote, panel.s.summaryTitle)
            }
        }
    }
    CompanyFundingSummaryDialog {
        id: summary
        current: panel.s.hasScope
        onAnswered: (confirmed) => panel.s.answerSummary(confirmed)
    }

    // The account or the salary of a proposal, in an opaque card of the
    // window; each error under the field it is about.
    Dialog {
        id: inputDialog
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: inputDialog; name: inputDialog.title }
        focus: true
        objectName: "personnel-salary-input"
        property string mode: "account"
        property string error: ""
        property string periodError: ""
        Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
        Material.background: ZorvaneTheme.palette.surface
        function openFor(which) {
            mode = which
            error = ""
            periodError = ""
            first.text = ""
            panel.s.resetPeriod()
            open()
        }
        // A salary refused after its PIN: the form again, as it was typed
        // (its period still chosen), the refusal under its amount; closed,
        // the keys go back to "Préparer un salaire".
        function reopenRefused() {
            mode = "amount"
            periodError = ""
            first.text = panel.s.salaryAmount
            const at = currency.find(panel.s.salaryCurrency)
            currency.currentIndex = at >= 0 ? at : 0
            error = panel.s.salaryRefusal
            open()
            if (prepareButton.visible)
                access.opener = prepareButton
        }
        function submit() {
            if (!panel.s.hasScope)
                return
            if (mode === "account") {
                error = panel.s.accountError(first.text)
                if (error.length === 0) { close(); panel.s.proposeLink(first.text.trim()) }
                return
            }
            periodError = panel.s.periodError(panel.s.periodStart, panel.s.periodEnd)
            error = panel.s.amountError(first.text, currency.currentText)
            if (periodError.length === 0 && error.length === 0) {
                close()
                panel.s.proposeSalary(panel.s.periodStart, panel.s.periodEnd, first.text, currency.currentText)
            }
        }
        function pick(start) {
            const day = panel.s.periodPickerDay(start)
            periodPicker.start = start
            periodPicker.initialDay = new Date(day.year, day.month - 1, day.day)
            periodPicker.open()
        }
        parent: Overlay.overlay
        modal: true
        anchors.centerIn: parent
        width: Math.min(420, (parent ? parent.width : 420) - 32)
        padding: 20
        title: !panel.s.hasScope ? "Session modifiée"
             : mode === "account" ? "Compte personnel du bénéficiaire" : "Préparer un salaire"
        header: ZorvaneDialogTitle { dialog: inputDialog }
        // Drawn at once, whole: no fade that leaves the page showing through.
        enter: Transition {}
        exit: Transition {}
        background: Rectangle {
            radius: 16
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
        contentItem: ColumnLayout {
            spacing: 8
            Label { visible: !panel.s.hasScope; text: "Fermez ce formulaire et reconnectez-vous."; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
            ColumnLayout {
                visible: panel.s.hasScope && inputDialog.mode === "amount"
                spacing: 6
                Layout.fillWidth: true
                Label {
                    text: "Période du salaire"
                    textFormat: Text.PlainText
                    font.weight: Font.DemiBold
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "personnel-salary-period-start"
                    variant: ZorvaneButton.Outlined
                    iconName: "calendar_today"
                    text: panel.s.periodStartText
                    Layout.fillWidth: true
                    onClicked: inputDialog.pick(true)
                }
                ZorvaneButton {
                    objectName: "personnel-salary-period-end"
                    variant: ZorvaneButton.Outlined
                    iconName: "calendar_today"
                    text: panel.s.periodEndText
                    Layout.fillWidth: true
                    onClicked: inputDialog.pick(false)
                }
                Label {
                    objectName: "personnel-salary-period-error"
                    visible: text.length > 0
                    text: inputDialog.periodError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.danger
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                    Layout.fillWidth: true
                }
            }
            ZorvaneTextField {
                id: first
                objectName: inputDialog.mode === "amount" ? "personnel-salary-amount" : "personnel-salary-account"
                visible: panel.s.hasScope
                label: inputDialog.mode === "account" ? "Compte personnel à 15 chiffres" : "Montant"
                amount: inputDialog.mode === "amount"
                inputMethodHints: Qt.ImhDigitsOnly
                errorText: inputDialog.error
                onAccepted: inputDialog.submit()
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                id: currency
                visible: panel.s.hasScope && inputDialog.mode === "amount"
                label: "Devise"
                model: ["USD", "CDF"]
                Layout.fillWidth: true
            }
        }
        footer: ZorvaneDialogButtons {
            ZorvaneButton { objectName: "personnel-salary-input-continue"; visible: panel.s.hasScope; text: "Continuer"; onClicked: inputDialog.submit() }
            ZorvaneButton { variant: ZorvaneButton.Text; text: "Revenir"; onClicked: inputDialog.close() }
        }
    }
    Connections {
        target: panel.s
        function onSalaryRefused() { inputDialog.reopenRefused() }
        function onPeriodChanged() {
            if (inputDialog.periodError.length > 0)
                inputDialog.periodError = panel.s.periodError(panel.s.periodStart, panel.s.periodEnd)
        }
    }
    ZorvaneDatePicker {
        id: periodPicker
        objectName: "personnel-salary-period-picker"
        property bool start: true
        parent: Overlay.overlay
        firstDay: new Date(2000, 0, 1)
        lastDay: new Date(2100, 11, 31)
        title: start ? "Premier jour de la période" : "Dernier jour de la période"
        onChosen: (day) => panel.s.chooseDay(start, day.getFullYear(), day.getMonth() + 1, day.getDate())
    }
}
