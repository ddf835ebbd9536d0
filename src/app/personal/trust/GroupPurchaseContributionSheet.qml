import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Trust

// "Contribution": the amount and the wished quantity for one campaign.
// "Continuer" hands them to the page, which checks them, asks the PIN and
// sends the contribution; the fields are emptied when the sheet closes.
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
            errorText: root.errors.amount || ""
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            id: quantityField
            objectName: "group-purchase-contribution-quantity"
            label: "Quantite souhaitee (" + (root.card.unitLabel || "unite") + ")"
            amount: true
            errorText: root.errors.quantity || ""
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "group-purchase-contribution-continue"
            text: "Continuer"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            onClicked: {
                const errors = root.screenState.submitContribution(root.campaign, amountField.text, quantityField.text)
                root.errors = errors
                if (Object.keys(errors).length === 0)
                    root.close()
            }
        }
    }
}
