import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// The sheets that ask one amount (contribution, repayment, bid): an
// optional banner about the record they were opened with, the amount field
// and the main button. The amount is checked here; the opener acts on the
// result map.
TontineSheetFrame {
    id: root
    property var record: ({})
    property bool withRecord: false
    property string fieldLabel: "Montant"
    property string fieldIcon: "payments"
    property string buttonText: ""
    property string buttonIcon: "check"
    property string bannerTitle: ""
    property string bannerText: ""
    property string startAmount: ""
    // Opened again after a refusal: the amount typed, and the refusal told
    // under its field.
    property string typedAmount: ""
    property string refusalText: ""
    // Any other refusal of the step (the PIN, the service's reason), told
    // beside the button that sent it.
    property string noticeText: ""
    // The tontine's currency: its step is checked before the amount.
    property string currency: ""
    signal submitted(var result)
    signal refused(string message)

    // Opens the sheet with a record (or none).
    function openWith(entry, hasEntry) {
        record = hasEntry ? entry : ({})
        withRecord = hasEntry
        openAgain()
    }
    // Every opening puts the keys in the amount field.
    onOpened: if (bodyItem && bodyItem.takeFocus) bodyItem.takeFocus()

    body: Component {
        ColumnLayout {
            spacing: 12
            function takeFocus() { amountField.forceActiveFocus(Qt.PopupFocusReason) }
            OperationStatusBanner {
                objectName: "tontine-amount-banner"
                visible: root.bannerTitle.length > 0
                title: root.bannerTitle
                message: root.bannerText
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: amountField
                objectName: "tontine-amount-field"
                label: root.fieldLabel
                iconName: root.fieldIcon
                amount: true
                text: root.typedAmount.length > 0 ? root.typedAmount : root.startAmount
                errorText: root.refusalText
                onTextEdited: { errorText = ""; refusalBanner.dismissed = true }
                // Return in the field pays, as the button does.
                onAccepted: submitButton.clicked()
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                id: refusalBanner
                objectName: "tontine-amount-refusal"
                property bool dismissed: false
                visible: root.noticeText.length > 0 && !dismissed
                title: "Opération refusée"
                message: root.noticeText
                tone: OperationFeedbackTone.Error
                Layout.fillWidth: true
            }
            ZorvaneButton {
                id: submitButton
                objectName: "tontine-amount-submit"
                text: root.buttonText
                iconName: root.buttonIcon
                Layout.fillWidth: true
                // A refused amount is told under the field, once; the sheet
                // stays open with what was typed.
                onClicked: {
                    const step = root.sheetState.stepRefusal(amountField.text, root.currency)
                    if (step.length > 0) {
                        amountField.errorText = step
                        return
                    }
                    const amount = root.sheetState.validatedAmount(amountField.text)
                    if (amount.length === 0) {
                        amountField.errorText = root.sheetState.refusedAmountNotice()
                        return
                    }
                    const result = root.sheetState.amountResult(amount, root.record, root.withRecord)
                    root.close()
                    root.submitted(result)
                }
            }
        }
    }
}
