import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Contacts

// What can be done with the tapped contact.
BottomSheet {
    id: root
    property BeneficiariesScreenState screenState
    objectName: "contact-actions-sheet"
    heading: screenState ? screenState.actionSheetTitle : ""
    maxHeightRatio: 0.85
    onClosed: if (screenState && screenState.actionSheetOpen) screenState.dismissActions()

    Repeater {
        model: root.screenState ? root.screenState.actionEntries : []
        delegate: SheetEntry {
            required property var modelData
            objectName: "contact-action-" + modelData.action
            text: modelData.label
            iconName: modelData.icon
            iconColor: ZorvaneTheme.palette.primary
            onClicked: root.screenState.chooseAction(modelData.action)
        }
    }
}
