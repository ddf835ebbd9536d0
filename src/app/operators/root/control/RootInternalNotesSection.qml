import QtQuick
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root
import Zorvane.RootControl

// Root's internal notes on an entity and the button that adds one (never
// a blank one).
RootRecordsSection {
    id: root
    objectName: "root-internal-notes"
    property string entityType: ""
    property string entityId: ""
    signal reloadRequested()
    title: "Notes internes root"
    emptyText: "Aucune note interne."
    readonly property RootSectionActionState noteState: noteState

    RootSectionActionState {
        id: noteState
        kind: "note"
        entityType: root.entityType
        entityId: root.entityId
        onNoteRequested: title => { noteDialog.title = title; noteDialog.ask() }
        onDone: root.reloadRequested()
        onOutcomeNotice: (text, tone, key) => {
            if (!OperationFeedbackScope.show(text, tone, true, key))
                OperationFeedbackScope.transientMessageRequested(text)
        }
    }
    RootTextDialog {
        id: noteDialog
        onAccepted: text => noteState.confirm(text)
        onCancelled: noteState.cancel()
    }
    trailing: Component {
        ZorvaneIconButton {
            objectName: "root-internal-note-add"
            iconName: "note_add"
            toolTipText: "Ajouter une note"
            enabled: !noteState.busy
            implicitWidth: 48
            implicitHeight: 48
            onClicked: noteState.choose("note")
        }
    }
}
