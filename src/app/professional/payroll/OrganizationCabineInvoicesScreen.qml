import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.Payroll

// An organization's invoices paid in cash at an authorised cash point:
// the form that issues one, then every invoice with its state, its public
// reference, its cancellation while still to be paid and its receipt once
// paid.
ZorvaneSliverScaffold {
    id: root
    objectName: "organization-cabine-invoices-screen"
    property string orgId: ""
    readonly property OrganizationCabineInvoicesScreenState screenState: OrganizationCabineInvoicesScreenState {
        orgId: root.orgId
    }
    readonly property OrganizationCabineInvoicesScreenState s: screenState

    title: "Factures à régler en cabine"
    refreshEnabled: true
    refreshing: s.busy
    onRefreshRequested: s.refresh()

    Connections {
        target: root.s
        function onNotice(text) {
            copiedNotice.text = text
            copiedNotice.visible = true
            noticeTimer.restart()
        }
    }
    Timer { id: noticeTimer; interval: 4000; onTriggered: copiedNotice.visible = false }

    ColumnLayout {
        width: Math.min(parent.width - 32, 1100)
        x: (parent.width - width) / 2
        spacing: 12

        Item { implicitHeight: 4 }
        Label {
            text: "Émettez une référence que le client pourra présenter dans une cabine habilitée pour votre établissement."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        OperationSectionCard {
            Layout.fillWidth: true
            ColumnLayout {
                width: parent ? parent.width : 0
                spacing: 10
                enabled: !root.s.busy
                ZorvaneTextField {
                    objectName: "invoice-file-reference"
                    label: "Référence unique du dossier ou de la facture"
                    maximumLength: 100
                    text: root.s.fileReference
                    errorText: root.s.fieldErrors.fileReference || ""
                    onTextEdited: root.s.fileReference = text
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "invoice-label"
                    label: "Libellé de la facture"
                    maximumLength: 180
                    text: root.s.label
                    errorText: root.s.fieldErrors.label || ""
                    onTextEdited: root.s.label = text
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "invoice-pupil"
                    label: "Référence de l’élève, si applicable"
                    maximumLength: 80
                    text: root.s.pupilReference
                    onTextEdited: root.s.pupilReference = text
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "invoice-currency"
                    label: "Devise"
                    model: ["CDF", "USD"]
                    currentIndex: root.s.currency === "USD" ? 1 : 0
                    onActivated: (index) => root.s.currency = currentText
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "invoice-amount"
                    label: "Montant dû"
                    amount: root.s.currency === "USD"
                    inputMethodHints: root.s.currency === "USD" ? Qt.ImhFormattedNumbersOnly : Qt.ImhDigitsOnly
                    suffixText: root.s.currency === "USD" ? "USD" : "FC"
                    text: root.s.amount
                    errorText: root.s.fieldErrors.amount || ""
                    onTextEdited: root.s.amount = text
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "invoice-issue"
                    text: "Émettre la facture"
                    iconName: "receipt_long"
                    enabled: !root.s.busy
                    onClicked: root.s.issue()
                }
            }
        }
        ProgressBar { visible: root.s.busy; indeterminate: true; Layout.fillWidth: true }
        Label {
            objectName: "invoice-error"
            visible: text.length > 0
            text: root.s.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }
        ZorvaneLabel { text: "Factures émises"; textStyle: "h3"; Layout.fillWidth: true }
        Label {
            visible: !root.s.busy && root.s.invoices.length === 0
            text: "Aucune facture émise."
            color: ZorvaneTheme.palette.textSecondary
        }
        Repeater {
            model: root.s.invoices
            delegate: OperationSectionCard {
                required property var modelData
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent ? parent.width : 0
                    spacing: 4
                    Label {
                        text: modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.weight: Font.DemiBold
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: modelData.line
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    TextEdit {
                        text: modelData.reference
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        font.family: "monospace"
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: text.length > 0
                        text: modelData.receiptLine
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            variant: ZorvaneButton.Tonal
                            iconName: "content_copy"
                            text: "Copier la référence"
                            onClicked: root.s.copyReference(modelData.reference)
                        }
                        ZorvaneButton {
                            objectName: "invoice-cancel"
                            visible: modelData.canCancel
                            variant: ZorvaneButton.Outlined
                            danger: true
                            text: "Annuler"
                            enabled: !root.s.busy
                            onClicked: root.s.cancel(modelData.reference)
                        }
                    }
                    ConfirmedReceiptActions {
                        receipt: modelData.hasReceipt ? modelData.receipt : undefined
                        current: root.s.receiptsUsable && root.s.receiptCurrent(modelData.reference)
                        Layout.fillWidth: true
                    }
                }
            }
        }
        Label {
            id: copiedNotice
            objectName: "invoice-notice"
            visible: false
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.success
            Layout.fillWidth: true
        }
        Item { implicitHeight: 24 }
    }
}
