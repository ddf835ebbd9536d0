import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Trust

// "Contribution": the amount and the wished quantity for one campaign.
// "Continuer" hands them to the page, which checks them, reviews the step,
// asks the PIN and sends the contribution; the sheet stays open with what
// was typed until the contribution went through, and a refusal is told
// here, beside its field; the fields are emptied when the sheet closes.
BottomSheet {
    id: root
    objectName: "group-purchase-contribution-sheet"
    property GroupPurchasesScreenState screenState: null
    property var campaign: ({})
    readonly property var card: screenState ? screenState.cardOf(campaign) : ({})
    property var errors: ({})
    heading: "Contribution"
    maxHeightRatio: 0.82

    onAboutToShow: {
        amountField.text = ""
        quantityField.text = ""
        root.errors = {}
        if (root.screenState) root.screenState.outcome.dismiss()
    }
    Connections {
        target: root.screenState
        function onContributionFinished() { root.close() }
    }
    onClosed: {
        amountField.text = ""
        quantityField.text = ""
    }

    ColumnLayout {
        width: parent ? parent.width - 40 : 0
        x: 20
        spacing: 12
        Label {
            text: root.card.title || "Achat groupe"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            id: amountField
            objectName: "group-purchase-contribution-amount"
            label: "Montant (" + (root.card.currency || "USD") + ")"
            amount: true
            errorText: root.errors.amount || (root.screenState ? root.screenState.outcome.amountText : "")
            onTextEdited: if (root.screenState) root.screenState.outcome.dismiss()
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            id: quantityField
            objectName: "group-purchase-contribution-quantity"
            label: "Quantite souhaitee (" + (root.card.unitLabel || "unite") + ")"
            amount: true
            errorText: root.errors.quantity || ""
            onTextEdited: if (root.screenState) root.screenState.outcome.dismiss()
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "group-purchase-contribution-outcome"
            visible: root.screenState !== null && root.screenState.outcome.actionText.length > 0
            title: root.screenState ? root.screenState.outcome.title : ""
            message: root.screenState ? root.screenState.outcome.actionText : ""
            tone: root.screenState ? root.screenState.outcome.tone : OperationFeedbackTone.Info
            retryable: false
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "group-purchase-contribution-continue"
            text: "Continuer"
            enabled: root.screenState !== null && !root.screenState.outcome.busy
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            onClicked: root.errors = root.screenState.submitContribution(root.campaign, amountField.text, quantityField.text)
        }
    }
}
