import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.History

// Asks the first and last day of the period the history is limited to,
// each chosen on the shared day picker, between the first day the history
// offers and today.
HistoryDialog {
    id: root
    objectName: "transactions-date-dialog"
    required property TransactionsScreenState screenState
    // The days chosen so far, "dd/MM/yyyy"; the period in force when it opens.
    property string startText: ""
    property string endText: ""

    title: "Selectionner une periode"
    wanted: root.screenState.dateRangeOpen
    onDismissed: root.screenState.closeDateRange()
    onAboutToShow: {
        startText = root.screenState.rangeStartText
        endText = root.screenState.rangeEndText
    }

    function pick(forEnd) {
        dayPicker.forEnd = forEnd
        dayPicker.title = forEnd ? "Dernier jour de la période" : "Premier jour de la période"
        const shown = Date.fromLocaleString(Qt.locale("fr_FR"), forEnd ? endText : startText, "dd/MM/yyyy")
        dayPicker.initialDay = isNaN(shown.getTime()) ? root.screenState.rangeLastDay : shown
        dayPicker.selectedDay = shown
        dayPicker.open()
    }

    contentItem: ColumnLayout {
        spacing: 8
        ZorvaneButton {
            id: startButton
            objectName: "transactions-date-start"
            variant: ZorvaneButton.Outlined
            text: "Du " + (root.startText.length > 0 ? root.startText : "… (choisir le jour)")
            Accessible.name: root.startText.length > 0 ? "Premier jour : " + root.startText : "Choisir le premier jour"
            Layout.fillWidth: true
            onClicked: root.pick(false)
        }
        ZorvaneButton {
            objectName: "transactions-date-end"
            variant: ZorvaneButton.Outlined
            text: "Au " + (root.endText.length > 0 ? root.endText : "… (choisir le jour)")
            Accessible.name: root.endText.length > 0 ? "Dernier jour : " + root.endText : "Choisir le dernier jour"
            Layout.fillWidth: true
            onClicked: root.pick(true)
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

    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            objectName: "transactions-date-apply"
            variant: ZorvaneButton.Filled
            text: "Filtrer"
            onClicked: root.screenState.applyDateRange(root.startText, root.endText)
        }
        ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Annuler"; onClicked: root.close() }
    }

    ZorvaneDatePicker {
        id: dayPicker
        objectName: "transactions-date-picker"
        property bool forEnd: false
        firstDay: root.screenState.rangeFirstDay
        lastDay: root.screenState.rangeLastDay
        onChosen: (day) => {
            const text = root.screenState.dayText(day)
            if (forEnd)
                root.endText = text
            else
                root.startText = text
        }
    }
}
