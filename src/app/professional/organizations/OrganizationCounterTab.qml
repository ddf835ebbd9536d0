import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations
import Zorvane.Receipts
import Zorvane.MoneyStep

// "Guichet": the school's cash desk. The payer shows his own QR, the
// cashier fills the student and the amount and confirms with his own PIN;
// the receipt of the last payment, then the recent payments.
ColumnLayout {
    id: root
    objectName: "organization-counter-tab"
    required property OrganizationDetailScreenState screenState
    property string definitionId: ""
    property string currency: "USD"
    property string channel: "counter_cash"
    readonly property var errors: screenState.counterErrors
    readonly property MoneyStepOutcome outcome: screenState.counterOutcome
    spacing: 10

    // A payment went through: the next one starts from an empty form.
    Connections {
        target: root.screenState
        function onCounterCleared() {
            root.definitionId = ""
            root.currency = "USD"
            root.channel = "counter_cash"
            for (const field of [matricule, studentName, classroom, section, academicYear, tranche, amount,
                                 depositReference, note])
                field.text = ""
        }
    }

    function form() {
        return {
            definition_id: root.definitionId,
            student_identifier: matricule.text,
            student_name: studentName.text,
            classroom: classroom.text,
            program: section.text,
            academic_year: academicYear.text,
            installment_label: tranche.text,
            amount: amount.text,
            currency: root.currency,
            payment_channel: root.channel,
            deposit_reference: depositReference.text,
            note: note.text
        }
    }
    function chooseDefinition(id) {
        root.definitionId = id
        const preset = root.screenState.selectCounterDefinition(id)
        if (preset.currency)
            root.currency = preset.currency
        if (preset.amount)
            amount.text = preset.amount
    }

    BusyIndicator {
        visible: !root.screenState.hasOrganization
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    OrganizationInlineEmpty {
        visible: root.screenState.hasOrganization && !root.screenState.isEducation
        text: "Guichet reserve aux institutions educatives"
        icon: true
    }

    Rectangle {
        objectName: "organization-counter-form"
        visible: root.screenState.hasOrganization && root.screenState.isEducation
        radius: 14
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
        implicitHeight: formColumn.implicitHeight + 28
        Layout.fillWidth: true
        ColumnLayout {
            id: formColumn
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10
            RowLayout {
                spacing: 8
                ZorvaneIcon { name: "point_of_sale"; color: ZorvaneTheme.palette.primary }
                Label {
                    text: "Encaissement scolaire au guichet"
                    font.bold: true
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
            OrganizationScanTile {
                objectName: "organization-counter-payer"
                payload: root.screenState.payer === undefined ? null : root.screenState.payer
                title: "Scanner le QR du payeur"
                hint: "Le paiement au guichet exige le QR ZORVANE."
                label: "Payeur"
                prompt: "Le payeur affiche son QR ZORVANE"
                scannerTitle: "Scanner le payeur"
                Layout.fillWidth: true
                onScanned: payload => root.screenState.acceptPayer(payload)
            }
            Label {
                objectName: "organization-counter-payer-refusal"
                visible: text !== ""
                text: root.outcome.recipientText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.danger
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "organization-counter-definition"
                label: "Frais a payer"
                textRole: "text"
                valueRole: "value"
                model: root.screenState.counterDefinitionChoices
                currentIndex: {
                    const list = root.screenState.counterDefinitionChoices
                    for (let i = 0; i < list.length; ++i) {
                        if (list[i].value === root.definitionId)
                            return i
                    }
                    return -1
                }
                Layout.fillWidth: true
                onActivated: index => root.chooseDefinition(valueAt(index))
            }
            ZorvaneTextField { id: matricule; objectName: "organization-counter-matricule"; label: "Matricule (optionnel)"; Layout.fillWidth: true }
            ZorvaneTextField {
                id: studentName
                objectName: "organization-counter-student"
                label: "Nom complet eleve/etudiant"
                errorText: root.errors.student_name || ""
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: classroom
                objectName: "organization-counter-classroom"
                label: "Auditoire / Classe"
                errorText: root.errors.classroom || ""
                Layout.fillWidth: true
            }
            ZorvaneTextField { id: section; label: "Section / Filiere"; Layout.fillWidth: true }
            ZorvaneTextField { id: academicYear; label: "Annee academique"; Layout.fillWidth: true }
            ZorvaneTextField { id: tranche; label: "Tranche"; Layout.fillWidth: true }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneTextField {
                    id: amount
                    objectName: "organization-counter-amount"
                    label: "Montant verse"
                    amount: true
                    errorText: root.errors.amount || root.outcome.amountText
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    label: "Devise"
                    model: ["USD", "CDF"]
                    currentIndex: root.currency === "CDF" ? 1 : 0
                    Layout.preferredWidth: 120
                    onActivated: index => root.currency = index === 1 ? "CDF" : "USD"
                }
            }
            ZorvaneComboBox {
                label: "Mode de depot"
                textRole: "text"
                valueRole: "value"
                model: root.screenState.counterChannels
                currentIndex: root.channel === "counter_bank_deposit" ? 1 : root.channel === "manual" ? 2 : 0
                Layout.fillWidth: true
                onActivated: index => root.channel = valueAt(index)
            }
            ZorvaneTextField { id: depositReference; label: "Reference depot"; Layout.fillWidth: true }
            ZorvaneTextArea { id: note; label: "Note"; minimumLines: 2; maximumLines: 3; Layout.fillWidth: true }
            ZorvaneButton {
                objectName: "organization-counter-submit"
                text: "Encaisser et generer le recu"
                iconName: "receipt"
                busy: root.screenState.counterSubmitting
                enabled: !root.screenState.counterSubmitting && root.screenState.moneyActionsEnabled
                Layout.fillWidth: true
                onClicked: root.screenState.submitCounter(root.form())
            }
            // The payment's outcome, told once under it, and its receipt.
            OperationStatusBanner {
                id: counterOutcome
                objectName: "organization-counter-outcome"
                readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                    target: counterOutcome
                    shown: counterOutcome.visible
                }
                visible: root.outcome.actionText !== ""
                title: root.outcome.title
                message: root.outcome.actionText
                tone: root.outcome.tone
                retryable: false
                Layout.fillWidth: true
            }
            ReceiptOfferButton {
                objectName: "organization-counter-outcome-receipt"
                offered: root.outcome.hasReceipt
                onClicked: root.outcome.openReceipt()
            }
        }
    }

    // The receipt of the last payment.
    Rectangle {
        id: receiptCard
        objectName: "organization-counter-receipt"
        readonly property var receipt: root.screenState.lastReceipt
        visible: root.screenState.isEducation && receipt.title !== undefined
        radius: 14
        color: Qt.rgba(ZorvaneTheme.palette.success.r, ZorvaneTheme.palette.success.g, ZorvaneTheme.palette.success.b, 0.08)
        border.color: Qt.rgba(ZorvaneTheme.palette.success.r, ZorvaneTheme.palette.success.g, ZorvaneTheme.palette.success.b, 0.35)
        implicitHeight: receiptColumn.implicitHeight + 28
        Layout.fillWidth: true
        ColumnLayout {
            id: receiptColumn
            anchors.fill: parent
            anchors.margins: 14
            spacing: 6
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneIcon { name: "verified"; color: ZorvaneTheme.palette.success }
                Label {
                    text: receiptCard.receipt.title || ""
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                OrganizationPill {
                    text: receiptCard.receipt.badge || ""
                    role: receiptCard.receipt.printed ? "success" : "primary"
                }
            }
            ZorvaneRows {
                spacing: 6
                model: receiptCard.receipt.rows || []
                delegate: RowLayout {
                    required property var modelData
                    spacing: 8
                    width: parent ? parent.width : 0
                    Label { textFormat: Text.PlainText; text: modelData.label; color: ZorvaneTheme.palette.textSecondary; Layout.preferredWidth: 90 }
                    Label {
                        text: modelData.value
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                }
            }
            ConfirmedReceiptActions {
                visible: receiptCard.receipt.receipt !== undefined && receiptCard.receipt.receipt !== null
                receipt: visible ? receiptCard.receipt.receipt : undefined
                current: receiptCard.receipt.live === true
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "organization-counter-mark"
                text: "Marquer le recu comme remis"
                iconName: "print"
                variant: ZorvaneButton.Outlined
                enabled: receiptCard.receipt.canMark === true
                Layout.fillWidth: true
                onClicked: root.screenState.markReceiptPrinted()
            }
        }
    }

    // The recent payments.
    BusyIndicator {
        visible: root.screenState.isEducation && root.screenState.listLoading && root.screenState.counterRows.length === 0
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    OrganizationInlineEmpty {
        visible: root.screenState.isEducation && !root.screenState.listLoading && root.screenState.counterRows.length === 0
        text: "Aucun paiement academique au guichet"
        icon: true
    }
    Label {
        visible: root.screenState.isEducation && root.screenState.counterRows.length > 0
        text: "Paiements recents"
        font.bold: true
        font.pixelSize: 16
        color: ZorvaneTheme.palette.textPrimary
    }
    Repeater {
        model: root.screenState.isEducation ? root.screenState.counterRows : []
        delegate: Rectangle {
            id: payment
            required property var modelData
            radius: 12
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
            implicitHeight: paymentRow.implicitHeight + 24
            Layout.fillWidth: true
            RowLayout {
                id: paymentRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                ZorvaneIcon { name: "school"; color: ZorvaneTheme.palette.primary }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label { text: payment.modelData.title; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                    Label { text: payment.modelData.subtitle; textFormat: Text.PlainText; font.pixelSize: 12; elide: Text.ElideRight; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                }
                ColumnLayout {
                    spacing: 2
                    Label { textFormat: Text.PlainText; text: payment.modelData.amount; font.bold: true; color: ZorvaneTheme.palette.success; Layout.alignment: Qt.AlignRight }
                    Label { textFormat: Text.PlainText; text: payment.modelData.balance; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary; Layout.alignment: Qt.AlignRight }
                    OrganizationPill { text: payment.modelData.badge; role: payment.modelData.printed ? "success" : "primary"; Layout.alignment: Qt.AlignRight }
                }
            }
        }
    }
}
