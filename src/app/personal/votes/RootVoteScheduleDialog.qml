import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Votes

// "Controler les dates du vote": start, end and candidature deadline as
// wall-clock texts, and the status after the change.
ZorvaneDialogSheet {
    id: root
    objectName: "root-vote-schedule-dialog"
    property RootVotesScreenState screenState: null
    readonly property VoteScheduleState schedule: VoteScheduleState {}
    parent: Overlay.overlay
    title: "Controler les dates du vote"
    width: shown && parent ? Math.min(500, parent.width - 32) : 500
    onDismissed: shown = false

    function openFor() {
        screenState.prepareSchedule(schedule)
        shown = true
    }

    ZorvaneTextField {
        objectName: "root-vote-schedule-start"
        label: "Debut du vote"
        placeholderText: "YYYY-MM-DD HH:mm"
        text: root.schedule.startText
        // Typed and shown as the vote's own wall-clock text.
        property bool technicalValue: true
        onTextEdited: root.schedule.startText = text
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "root-vote-schedule-end"
        label: "Fin du vote"
        placeholderText: "YYYY-MM-DD HH:mm"
        text: root.schedule.endText
        // Typed and shown as the vote's own wall-clock text.
        property bool technicalValue: true
        onTextEdited: root.schedule.endText = text
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "root-vote-schedule-deadline"
        visible: !root.schedule.isFinal
        label: "Candidatures ouvertes jusqu au"
        placeholderText: "YYYY-MM-DD HH:mm"
        text: root.schedule.deadlineText
        // Typed and shown as the vote's own wall-clock text.
        property bool technicalValue: true
        onTextEdited: root.schedule.deadlineText = text
        Layout.fillWidth: true
    }
    ZorvaneCheckBox {
        objectName: "root-vote-schedule-keep-open"
        visible: !root.schedule.isFinal
        text: "Laisser les candidatures ouvertes pendant le vote"
        checked: root.schedule.keepOpen
        onToggled: root.schedule.keepOpen = checked
        Layout.fillWidth: true
    }
    ZorvaneComboBox {
        objectName: "root-vote-schedule-status"
        label: "Statut apres mise a jour"
        model: root.schedule.statuses
        textRole: "label"
        valueRole: "key"
        currentIndex: indexOfValue(root.schedule.status)
        onActivated: root.schedule.status = currentValue
        Layout.fillWidth: true
    }
    Label {
        objectName: "root-vote-schedule-error"
        visible: text.length > 0
        text: root.schedule.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.weight: Font.Bold
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton {
            text: "Annuler"
            variant: ZorvaneButton.Text
            onClicked: root.shown = false
        }
        ZorvaneButton {
            objectName: "root-vote-schedule-apply"
            text: "Appliquer"
            iconName: "check"
            onClicked: if (root.screenState.applySchedule(root.schedule)) root.shown = false
        }
    }
}
