import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Votes

// The amount of a paid ballot: the rate, the amount field and its error.
BottomSheet {
    id: root
    property VoteDetailScreenState screenState: null
    readonly property var sheet: screenState ? screenState.amountSheet : ({})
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
            errorText: root.sheet.error || ""
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Layout.fillWidth: true
            onTextEdited: if (root.screenState) root.screenState.clearAmountError()
        }
        OperationPrimaryButton {
            objectName: "vote-amount-confirm"
            label: "Confirmer le vote"
            iconName: "how_to_vote"
            Layout.fillWidth: true
            onClicked: if (root.screenState) root.screenState.confirmAmount(amount.text)
        }
        Item { implicitHeight: 8 }
    }
}
