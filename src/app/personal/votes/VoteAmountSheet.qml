import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Votes
import Zorvane.MoneyStep

// The amount of a paid ballot: the rate, the amount field and its error,
// and what its step told while the sheet is open (a balance short of it at
// the field, a refusal under the confirmation): the amount typed stays.
BottomSheet {
    id: root
    property VoteDetailScreenState screenState: null
    readonly property var sheet: screenState ? screenState.amountSheet : ({})
    readonly property MoneyStepOutcome told: screenState ? screenState.outcome : null
    heading: sheet.title || ""
    maxHeightRatio: 0.9
    onOpened: amount.text = sheet.initial || ""
    onClosed: if (screenState) screenState.dismissSheet()

    ColumnLayout {
        width: parent.width - 40
        x: 20
        spacing: 12
        Label {
            textFormat: Text.PlainText
            text: root.sheet.rateLine || ""
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            id: amount
            objectName: "vote-amount-field"
            label: root.sheet.label || ""
            iconName: "payments"
            amount: false
            errorText: root.sheet.error || (root.told ? root.told.amountText : "")
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Layout.fillWidth: true
            onTextEdited: if (root.screenState) root.screenState.clearAmountError()
            // Return in the field votes, as the button does.
            onAccepted: if (root.screenState && !(root.told !== null && root.told.busy)) root.screenState.confirmAmount(text)
        }
        OperationPrimaryButton {
            objectName: "vote-amount-confirm"
            label: "Confirmer le vote"
            iconName: "how_to_vote"
            Layout.fillWidth: true
            busy: root.told !== null && root.told.busy
            onClicked: if (root.screenState) root.screenState.confirmAmount(amount.text)
        }
        OperationStatusBanner {
            id: toldHere
            objectName: "vote-amount-outcome"
            visible: root.told !== null && root.told.shown && root.told.amountText.length === 0
            title: root.told ? root.told.title : ""
            message: root.told ? root.told.text : ""
            tone: root.told ? root.told.tone : OperationFeedbackTone.Info
            retryable: false
            Layout.fillWidth: true
        }
        Item { implicitHeight: 8 }
    }
}
