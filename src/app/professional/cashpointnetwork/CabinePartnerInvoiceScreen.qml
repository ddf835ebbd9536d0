import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.CashPoints

// The route /cabine/partner-invoices: a partner organization's invoice
// collected in cash at the selected cash point.
ZorvaneSliverScaffold {
    id: root
    objectName: "cabine-partner-invoice-screen"
    readonly property CabinePartnerInvoiceScreenState screenState: CabinePartnerInvoiceScreenState {
        id: invoices
        onNotice: (text) => OperationFeedbackScope.present(text, OperationFeedbackTone.Success)
    }
    readonly property int view: invoices.view

    title: "Facture en espèces"
    maxContentWidth: 760
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 760)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }

        Label {
            text: "Recherchez la référence émise par l’établissement partenaire."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }

        ZorvaneTextField {
            objectName: "partner-invoice-reference"
            label: "Référence de facture FAC"
            text: invoices.reference
            maximumLength: 36
            enabled: !invoices.busy
            inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
            Layout.fillWidth: true
            onTextEdited: invoices.reference = text
            onAccepted: invoices.lookup()
        }

        ZorvaneButton {
            objectName: "partner-invoice-lookup"
            text: "Rechercher la facture"
            iconName: "search"
            enabled: !invoices.busy
            Layout.fillWidth: true
            onClicked: invoices.lookup()
        }

        ProgressBar {
            objectName: "partner-invoice-progress"
            visible: invoices.busy
            indeterminate: true
            Layout.fillWidth: true
        }

        Label {
            objectName: "partner-invoice-error"
            visible: invoices.errorText.length > 0
            text: invoices.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }

        Rectangle {
            objectName: "partner-invoice-card"
            visible: invoices.hasInvoice
            radius: 16
            color: ZorvaneTheme.palette.surface
            border.width: 1
            border.color: ZorvaneTheme.palette.border
            implicitHeight: card.implicitHeight + 32
            Layout.fillWidth: true

            ColumnLayout {
                id: card
                anchors.fill: parent
                anchors.margins: 16
                spacing: 8

                ColumnLayout {
                    visible: invoices.organizationName.length > 0
                    spacing: 6
                    Layout.fillWidth: true
                    RowLayout {
                        spacing: 10
                        Layout.fillWidth: true
                        ZorvaneIcon { name: "receipt_long"; color: ZorvaneTheme.palette.primary }
                        Label {
                            text: invoices.organizationName
                            textFormat: Text.PlainText
                            font: ZorvaneTheme.text.h3.font
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                    }
                    Label {
                        text: invoices.description
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: invoices.fileLine
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: invoices.studentLine.length > 0
                        text: invoices.studentLine
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "partner-invoice-amount"
                        text: invoices.amountLine
                        textFormat: Text.PlainText
                        font.pixelSize: 24
                        font.bold: true
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                }

                ZorvaneButton {
                    objectName: "partner-invoice-claim"
                    visible: root.view === CabinePartnerInvoiceScreenState.Issued
                    text: "Prendre en charge"
                    enabled: !invoices.busy
                    Layout.fillWidth: true
                    onClicked: invoices.claim()
                }

                Label {
                    visible: root.view === CabinePartnerInvoiceScreenState.ClaimedElsewhere
                    text: "Un autre guichetier traite cette facture."
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }

                ColumnLayout {
                    visible: root.view === CabinePartnerInvoiceScreenState.Claimed
                    spacing: 8
                    Layout.fillWidth: true
                    Label {
                        text: "Facture prise en charge. Si la caisse a déjà reçu les billets, reprenez la confirmation ici."
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "partner-invoice-collect"
                        text: "Confirmer les espèces reçues"
                        enabled: !invoices.busy
                        Layout.fillWidth: true
                        onClicked: invoices.collect()
                    }
                    ZorvaneButton {
                        objectName: "partner-invoice-release"
                        variant: ZorvaneButton.Outlined
                        text: "Libérer sans espèces conservées"
                        enabled: !invoices.busy
                        Layout.fillWidth: true
                        onClicked: invoices.release()
                    }
                }

                ColumnLayout {
                    visible: root.view === CabinePartnerInvoiceScreenState.Paid
                    spacing: 8
                    Layout.fillWidth: true
                    Label {
                        text: "Facture réglée."
                        font.bold: true
                        color: ZorvaneTheme.palette.success
                        Layout.fillWidth: true
                    }
                    ColumnLayout {
                        visible: invoices.receiptLine.length > 0
                        spacing: 8
                        Layout.fillWidth: true
                        TextEdit {
                            objectName: "partner-invoice-receipt"
                            text: invoices.receiptLine
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            color: ZorvaneTheme.palette.textPrimary
                            selectionColor: ZorvaneTheme.palette.primary
                            font.family: "monospace"
                            Layout.fillWidth: true
                        }
                        ConfirmedReceiptActions {
                            receipt: invoices.hasReceipt ? invoices.receipt : undefined
                            Layout.fillWidth: true
                        }
                        ZorvaneButton {
                            objectName: "partner-invoice-save"
                            variant: ZorvaneButton.Outlined
                            iconName: "download"
                            text: "Enregistrer le reçu"
                            Layout.fillWidth: true
                            onClicked: invoices.saveReceipt()
                        }
                    }
                }

                Label {
                    visible: root.view === CabinePartnerInvoiceScreenState.Cancelled
                    text: "Facture annulée par l’établissement."
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }

        // The collection's outcome, told once under the invoice, with the
        // receipt of the invoice paid.
        OperationStatusBanner {
            id: outcomeBanner
            objectName: "partner-invoice-outcome"
            visible: invoices.outcome.shown && invoices.outcome.codeText.length === 0
            title: invoices.outcome.title
            message: invoices.outcome.text
            tone: invoices.outcome.tone
            Layout.fillWidth: true
            // Seen where it is said, clear of the navigation bar.
            readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                target: outcomeBanner
                shown: outcomeBanner.visible
                margin: 96
            }
        }
        ReceiptOfferButton {
            objectName: "partner-invoice-receipt-offer"
            offered: invoices.outcome.hasReceipt
            about: "Ouvrir le reçu de l’encaissement"
            onClicked: invoices.outcome.openReceipt()
        }

        Item { implicitHeight: 24 }
    }
}
