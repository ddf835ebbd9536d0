import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.History

// Asks the first and last day of the period the history is limited to.
Dialog {
    id: root
    objectName: "transactions-date-dialog"
    required property TransactionsScreenState screenState

    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 420)
    title: "Selectionner une periode"
    readonly property bool wanted: root.screenState.dateRangeOpen
    onWantedChanged: wanted ? open() : close()
    onClosed: root.screenState.closeDateRange()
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
            Layout.fillWidth: true
        }
        Label { text: "Au (jj/mm/aaaa)"; color: ZorvaneTheme.palette.textSecondary }
        TextField {
            id: endField
            objectName: "transactions-date-end"
            inputMask: "99/99/9999;_"
            color: ZorvaneTheme.palette.textPrimary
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
        Button { text: "Annuler"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
        Button {
            objectName: "transactions-date-apply"
            text: "Filtrer"
            highlighted: true
            onClicked: root.screenState.applyDateRange(startField.text, endField.text)
        }
    }
}
