import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Receipts
import Zorvane.Deposit
import Zorvane.CashPointDesk

// The route /cabine/cash-deposit: cash received at the counter credited to
// a customer, and the customers' deposit requests.
ZorvaneSliverScaffold {
    id: root
    objectName: "cabine-deposit-screen"
    readonly property CabineDepositScreenState screenState: CabineDepositScreenState { id: deposit }

    title: "Dépôt cash (cabine)"
    maxContentWidth: 760
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }

    KycInsufficientSheetHost { id: kycSheet }

    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Scanner] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root, { resolveIdentity: true })
            scannerSheet.payloadChosen.connect(function (payload) { deposit.takeCustomer(payload) })
        }
        scannerSheet.title = "Scanner le client"
        scannerSheet.instruction = "Le client affiche son QR ZORVANE"
        scannerSheet.cabineId = deposit.cabineId
        scannerSheet.open()
    }

    Connections {
        target: deposit
        // A confirmation; the page says its refusals beside their cause.
        function onNotice(text, error) {
            OperationFeedbackScope.show(text, error ? OperationFeedbackTone.Error : OperationFeedbackTone.Success)
        }
        function onKycRefused(kycData) { kycSheet.showKycInsufficientSheet(kycData) }
        function onRequestsShown() { chooserDialog.open() }
    }

    CashDepositRequestChooser {
        id: chooserDialog
        chooserState: deposit.chooser
        onClosed: deposit.requestsClosed()
    }
    ColumnLayout {
        width: Math.min(parent.width - 32, 760)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }

        ZorvaneButton {
            objectName: "cabine-deposit-requests"
            visible: deposit.hasScope
            enabled: !deposit.busy
            variant: ZorvaneButton.Outlined
            iconName: "inbox"
            text: "Demandes de dépôt des clients"
            Layout.fillWidth: true
            onClicked: deposit.openRequests()
        }
        // The control of a customer's request refused (a wrong PIN, the
        // cash point's account short): said in a place kept for it, so
        // that the form under it stays under the pointer.
        ToldPlace {
            objectName: "cabine-deposit-request-told"
            keeps: deposit.hasScope
            framed: false
            lines: 2
            CabineDepositLine {
                objectName: "cabine-deposit-request-error"
                text: deposit.requestError
                unsettled: deposit.requestUnsettled
            }
        }

        OperationStatusBanner {
            visible: !deposit.requestMode
            tone: OperationFeedbackTone.Info
            title: "Dépôt au guichet"
            message: "Scannez le QR Zorvane du client ou reprenez une demande déjà envoyée à la cabine."
            Layout.fillWidth: true
        }

        // The customer.
        ColumnLayout {
            visible: !deposit.requestMode
            spacing: 8
            Layout.fillWidth: true
            Label {
                visible: !deposit.hasCustomer
                text: "Identifier le client"
                font.pixelSize: 17
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
            }
            Label {
                visible: !deposit.hasCustomer
                text: "Le client vous présente son QR Code ZORVANE"
                color: ZorvaneTheme.palette.textSecondary
            }
            ZorvaneItemDelegate {
                objectName: "cabine-deposit-scan"
                visible: !deposit.hasCustomer
                enabled: !deposit.busy
                Layout.fillWidth: true
                implicitHeight: 72
                Accessible.name: "Scanner le QR du client"
                background: Rectangle {
                    radius: 16
                    color: ZorvaneTheme.palette.surface
                    border.width: 1
                    border.color: ZorvaneTheme.palette.border
                }
                contentItem: RowLayout {
                    spacing: 12
                    ZorvaneIcon { name: "qr_code_scanner"; size: 28; color: ZorvaneTheme.palette.primary }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label { text: "Scanner le QR du client"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                        Label { text: "Appuyez pour scanner"; color: ZorvaneTheme.palette.textSecondary }
                    }
                    ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
                }
                onClicked: root.openScanner()
            }
            ZorvaneQrIdentityCard {
                visible: deposit.hasCustomer
                identity: deposit.customerIdentity
                caption: "Client identifié"
                framed: true
                // Its surface hugs its lines, at the column's left; scaled down
                // when the column is narrower.
                Layout.maximumWidth: parent ? parent.width : implicitWidth
            }
            ZorvaneButton {
                visible: deposit.hasCustomer
                enabled: !deposit.busy
                variant: ZorvaneButton.Text
                iconName: "qr_code_scanner"
                text: "Changer le client"
                onClicked: root.openScanner()
            }
            CabineDepositLine {
                objectName: "cabine-deposit-customer-error"
                text: deposit.customerError
            }
        }

        // A customer's request in the form.
        OperationStatusBanner {
            objectName: "cabine-deposit-request-banner"
            visible: deposit.requestMode
            tone: OperationFeedbackTone.Info
            title: "Demande du client"
            message: deposit.requestBanner
            Layout.fillWidth: true
        }
        ZorvaneButton {
            visible: deposit.requestMode
            enabled: !deposit.busy
            variant: ZorvaneButton.Text
            text: "Quitter cette demande"
            onClicked: deposit.leaveRequest()
        }

        OperationSectionCard {
            Layout.fillWidth: true
            RowLayout {
                spacing: 8
                width: parent.width
                Repeater {
                    model: [{ code: "USD", caption: "Dollars" }, { code: "CDF", caption: "Francs" }]
                    delegate: ZorvaneItemDelegate {
                        id: currencyChoice
                        required property var modelData
                        readonly property bool chosen: deposit.currency === modelData.code
                        ZorvaneCheckedState { control: currencyChoice; checked: currencyChoice.chosen }
                        objectName: "cabine-deposit-currency-" + modelData.code
                        enabled: !deposit.requestMode && !deposit.busy
                        Layout.fillWidth: true
                        implicitHeight: 56
                        Accessible.name: modelData.code
                        background: Rectangle {
                            radius: 12
                            color: parent.chosen ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.surfaceAlt
                        }
                        contentItem: ColumnLayout {
                            spacing: 0
                            Label {
                                textFormat: Text.PlainText
                                text: modelData.code
                                font.bold: true
                                color: parent.parent.chosen ? "#FFFFFF" : ZorvaneTheme.palette.textPrimary
                                Layout.alignment: Qt.AlignHCenter
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: modelData.caption
                                font.pixelSize: 12
                                color: parent.parent.chosen ? "#FFFFFF" : ZorvaneTheme.palette.textSecondary
                                Layout.alignment: Qt.AlignHCenter
                            }
                        }
                        onClicked: deposit.chooseCurrency(modelData.code)
                    }
                }
            }
        }

        ZorvaneTextField {
            objectName: "cabine-deposit-amount"
            label: deposit.amountLabel
            amount: true
            prefixText: deposit.currency === "USD" ? "$ " : ""
            suffixText: deposit.currency === "CDF" ? " FC" : ""
            font.pixelSize: 20
            font.bold: true
            text: deposit.amountText
            errorText: deposit.amountError
            readOnly: deposit.busy || deposit.amountLocked
            Layout.fillWidth: true
            onTextEdited: deposit.amountText = text
        }
        ZorvaneTextField {
            objectName: "cabine-deposit-reference"
            visible: deposit.requestMode
            label: "Référence du reçu (optionnel)"
            maximumLength: 120
            text: deposit.reference
            readOnly: deposit.busy
            Layout.fillWidth: true
            onTextEdited: deposit.reference = text
        }
        ZorvaneTextField {
            objectName: "cabine-deposit-note"
            label: "Note (optionnel)"
            text: deposit.note
            readOnly: deposit.busy
            Layout.fillWidth: true
            onTextEdited: deposit.note = text
        }
        OperationPrimaryButton {
            objectName: "cabine-deposit-submit"
            label: deposit.submitLabel
            iconName: "check"
            busy: deposit.busy
            Layout.fillWidth: true
            onClicked: deposit.submit()
        }
        CabineDepositLine {
            objectName: "cabine-deposit-action-error"
            text: deposit.actionError
            unsettled: deposit.actionUnsettled
        }
        // A deposit credited, or a request forwarded to the manager: told
        // once here, with its receipt.
        OperationStatusBanner {
            objectName: "cabine-deposit-success"
            visible: deposit.successText.length > 0
            tone: deposit.outcome.tone
            title: deposit.outcome.title
            message: deposit.successText
            Layout.fillWidth: true
        }
        ReceiptOfferButton {
            objectName: "cabine-deposit-receipt"
            offered: deposit.successText.length > 0 && deposit.outcome.hasReceipt
            about: "Ouvrir le reçu du dépôt"
            onClicked: deposit.outcome.openReceipt()
        }
        Item { implicitHeight: 24 }
    }
}
