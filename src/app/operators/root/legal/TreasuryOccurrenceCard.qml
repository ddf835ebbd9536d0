import QtQuick
import QtQuick.Layouts
import Zorvane.Widgets

// An occurrence of the treasury: its lines and the actions its state
// offers (none on the register's read-only cards).
LegalCard {
    id: root
    property var card: ({})
    // Its row among the occurrences, passed with every action.
    property int cardIndex: -1
    signal submitRequested(int index)
    signal settleRequested(int index)
    signal editRequested(int index)
    signal cancelRequested(int index)

    objectName: "legal-occurrence-" + (card.occurrenceId || "")
    title: card.title || ""
    lines: card.lines || []

    ZorvaneButton {
        visible: root.card.canSubmit === true
        objectName: "legal-submit-" + (root.card.occurrenceId || "")
        text: "Soumettre à validation"
        variant: ZorvaneButton.Text
        onClicked: root.submitRequested(root.cardIndex)
    }
    ZorvaneButton {
        visible: root.card.canSettle === true
        objectName: "legal-settle-" + (root.card.occurrenceId || "")
        text: "Présenter le justificatif officiel"
        variant: ZorvaneButton.Text
        onClicked: root.settleRequested(root.cardIndex)
    }
    Flow {
        visible: root.card.canCancel === true
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton {
            visible: root.card.canEdit === true
            objectName: "legal-edit-" + (root.card.occurrenceId || "")
            text: "Modifier et revenir au brouillon"
            variant: ZorvaneButton.Text
            onClicked: root.editRequested(root.cardIndex)
        }
        ZorvaneButton {
            objectName: "legal-cancel-" + (root.card.occurrenceId || "")
            text: "Proposer une révocation"
            variant: ZorvaneButton.Text
            onClicked: root.cancelRequested(root.cardIndex)
        }
    }
}
