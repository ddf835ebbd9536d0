import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Contacts

// Choosing the tontine, group purchase, collection pot or event to offer
// the contact.
BottomSheet {
    id: root
    property BeneficiariesScreenState screenState
    objectName: "contact-choice-sheet"
    heading: screenState ? screenState.choiceTitle : ""
    onClosed: if (screenState && screenState.choiceOpen) screenState.dismissChoice()

    ProgressBar {
        visible: root.screenState !== null && root.screenState.choiceLoading && root.screenState.choiceMessage.length === 0
        indeterminate: true
        width: parent.width - 40
        x: 20
    }
    Label {
        objectName: "contact-choice-message"
        visible: text.length > 0
        text: root.screenState ? root.screenState.choiceMessage : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        width: parent.width - 40
        x: 20
        color: ZorvaneTheme.palette.textSecondary
        bottomPadding: 12
    }
    Repeater {
        model: root.screenState ? root.screenState.choiceOptions : []
        delegate: SheetEntry {
            required property var modelData
            required property int index
            text: modelData.name
            trailing: "chevron_right"
            onClicked: root.screenState.chooseOption(index)
        }
    }
}
