import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.History

// Asks the first and last day of the period the history is limited to.
HistoryDialog {
    id: root
    objectName: "transactions-date-dialog"
    required property TransactionsScreenState screenState

    title: "Selectionner une periode"
    wanted: root.screenState.dateRangeOpen
    onDismissed: root.screenState.closeDateRange()
    onAboutToShow: {
        startField.text = ""
        endField.text = ""
    }

    contentItem: ColumnLayout {
        spacing: 8
        ZorvaneTextField {
            id: startField
            objectName: "transactions-date-start"
            label: "Du (jj/mm/aaaa)"
            inputMask: "99/99/9999;_"
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            id: endField
            objectName: "transactions-date-end"
            label: "Au (jj/mm/aaaa)"
            inputMask: "99/99/9999;_"
            Layout.fillWidth: true
        }
        Label {
            visible: root.screenState.dateRangeError.length > 0
            textFormat: Text.PlainText
            text: root.screenState.dateRangeError
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    footer: DialogButtonBox {
        background: Item {}
        ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Annuler"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
        ZorvaneButton {
            objectName: "transactions-date-apply"
            variant: ZorvaneButton.Filled
            text: "Filtrer"
            onClicked: root.screenState.applyDateRange(startField.text, endField.text)
        }
    }
}
