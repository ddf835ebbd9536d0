import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.Transfers
import Zorvane.Cash

// One withdrawal ticket for its owner: what it allows now, what to show at
// the desk (code and QR, or a beneficiary's reference and private code),
// the amounts, the place, the dates and, once paid, the receipt to print.
ColumnLayout {
    id: root
    objectName: "withdrawal-ticket-card"
    // The ticket (a withdrawalTicketView) and whether it is still the one
    // on screen for the same user and scope.
    property withdrawalTicketView ticket
    property bool current: true
    spacing: 12

    WithdrawalCardActions { id: actions }

    OperationStatusBanner {
        objectName: "withdrawal-ticket-banner"
        title: root.ticket.statusTitle
        message: root.ticket.bannerText
        tone: root.ticket.tone
        Layout.fillWidth: true
    }

    OperationSectionCard {
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 10

            // A ticket collected by its owner: its code and QR.
            ColumnLayout {
                visible: !root.ticket.beneficiary
                spacing: 8
                Layout.fillWidth: true
                Label { text: "Code du ticket"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                ZorvaneSecretText {
                    objectName: "withdrawal-ticket-code"
                    caption: "Code du ticket"
                    text: root.ticket.codeShown
                    font.weight: Font.ExtraBold
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                    onCopyRequested: {
                        if (root.ticket.code.length > 0 && actions.copy(root.ticket.code) && root.visible)
                            OperationFeedbackScope.present("Code copié", OperationFeedbackTone.Success)
                    }
                }
                ZorvaneButton {
                    objectName: "withdrawal-ticket-copy-code"
                    variant: ZorvaneButton.Text
                    visible: root.ticket.code.length > 0
                    text: "Copier le code"
                    iconName: "content_copy"
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: {
                        if (actions.copy(root.ticket.code) && root.visible)
                            OperationFeedbackScope.present("Code copié", OperationFeedbackTone.Success)
                    }
                }
                Rectangle {
                    visible: root.ticket.showQr
                    color: "white"
                    radius: 8
                    implicitWidth: 214
                    implicitHeight: 214
                    Layout.alignment: Qt.AlignHCenter
                    ZorvaneQrCodeView {
                        objectName: "withdrawal-ticket-qr"
                        x: 12
                        y: 12
                        width: 190
                        height: 190
                        text: root.ticket.showQr ? root.ticket.qrText : ""
                        Accessible.name: root.ticket.qrLabel
                    }
                }
                Label {
                    visible: !root.ticket.usable
                    text: "QR indisponible pour ce statut."
                    color: ZorvaneTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
            }

            // A ticket collected by a relative: the reference and the code
            // to pass on privately, only while the ticket is usable.
            ColumnLayout {
                objectName: "withdrawal-pickup"
                visible: root.ticket.beneficiary
                spacing: 8
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    text: root.ticket.beneficiaryLine
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                ZorvaneSecretText {
                    visible: root.ticket.code.length > 0
                    caption: "Référence"
                    text: "Référence : " + root.ticket.code
                    font.family: ZorvaneTheme.text.body.font.family
                    font.pixelSize: ZorvaneTheme.text.body.font.pixelSize
                    font.bold: false
                    Layout.fillWidth: true
                    onCopyRequested: {
                        if (actions.copy(root.ticket.pickupCopyText) && root.visible)
                            OperationFeedbackScope.present("Référence et code copiés", OperationFeedbackTone.Success)
                    }
                }
                Label {
                    visible: root.ticket.pickupCode.length > 0
                    text: "Code secret à transmettre au bénéficiaire en privé"
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                ZorvaneSecretText {
                    objectName: "withdrawal-pickup-code"
                    visible: root.ticket.pickupCode.length > 0
                    caption: "Code secret"
                    text: root.ticket.pickupCode
                    font.weight: Font.ExtraBold
                    Layout.fillWidth: true
                    onCopyRequested: {
                        if (actions.copy(root.ticket.pickupCopyText) && root.visible)
                            OperationFeedbackScope.present("Référence et code copiés", OperationFeedbackTone.Success)
                    }
                }
                ZorvaneButton {
                    variant: ZorvaneButton.Text
                    visible: root.ticket.pickupCode.length > 0
                    text: "Copier la référence et le code"
                    iconName: "content_copy"
                    onClicked: {
                        if (actions.copy(root.ticket.pickupCopyText) && root.visible)
                            OperationFeedbackScope.present("Référence et code copiés", OperationFeedbackTone.Success)
                    }
                }
                Label {
                    visible: root.ticket.pickupHint.length > 0
                    textFormat: Text.PlainText
                    text: root.ticket.pickupHint
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }

            WithdrawalAmounts {
                rows: root.ticket.amountRows
                Layout.fillWidth: true
            }
            Rectangle { color: ZorvaneTheme.palette.border; implicitHeight: 1; Layout.fillWidth: true }

            Repeater {
                model: root.ticket.detailLines
                delegate: Label {
                    required property string modelData
                    textFormat: Text.PlainText
                    text: modelData
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }

            CashReceiptPrintButton {
                objectName: "withdrawal-ticket-print"
                visible: root.ticket.hasReceipt && root.current
                receipt: root.ticket.receipt
                current: root.current
                Layout.fillWidth: true
            }
        }
    }
}
