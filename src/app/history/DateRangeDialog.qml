import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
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
        Label { text: "Du (jj/mm/aaaa)"; color: ZorvaneTheme.palette.textSecondary }
        TextField {
            id: startField
            objectName: "transactions-date-start"
            inputMask: "99/99/9999;_"
            color: ZorvaneTheme.palette.textPrimary
            background: Rectangle { radius: 10; color: ZorvaneTheme.palette.appBackground; border.color: ZorvaneTheme.palette.border }
            Layout.fillWidth: true
        }
        Label { text: "Au (jj/mm/aaaa)"; color: ZorvaneTheme.palette.textSecondary }
        TextField {
            id: endField
            objectName: "transactions-date-end"
            inputMask: "99/99/9999;_"
            color: ZorvaneTheme.palette.textPrimary
            background: Rectangle { radius: 10; color: ZorvaneTheme.palette.appBackground; border.color: ZorvaneTheme.palette.border }
            Layout.fillWidth: true
        }
        Label {
            visible: root.screenState.dateRangeError.length > 0
            text: root.screenState.dateRangeError
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    footer: DialogButtonBox {
        background: Item {}
        HistoryButton { text: "Annuler"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
        HistoryButton {
            objectName: "transactions-date-apply"
            text: "Filtrer"
            primary: true
            onClicked: root.screenState.applyDateRange(startField.text, endField.text)
        }
    }
}
