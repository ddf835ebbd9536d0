import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root
import Zorvane.RootControl

// A record of a control-center section with its action menu: a support
// queue's actions, a closure's review or a document's reminder, each after
// its note.
RootRecordTile {
    id: root
    objectName: "root-action-tile"
    property string kind: ""
    property string queueKey: ""
    signal done()
    readonly property RootSectionActionState actionState: actionState

    fallbackRoute: actionState.route

    RootSectionActionState {
        id: actionState
        kind: root.kind
        queueKey: root.queueKey
        record: root.record
        onNoteRequested: title => { noteDialog.title = title; noteDialog.ask() }
        onOpenRoute: route => WidgetNavigator.go(route)
        onDone: root.done()
        onOutcomeNotice: (text, tone, key) => {
            if (!OperationFeedbackScope.show(text, tone, true, key))
                OperationFeedbackScope.transientMessageRequested(text)
        }
    }
    RootTextDialog {
        id: noteDialog
        onAccepted: text => actionState.confirm(text)
        onCancelled: actionState.cancel()
    }

    trailing: Component {
        ZorvaneMenuButton {
            objectName: "root-action-menu"
            visible: actionState.actions.length > 0
            iconName: "more_vert"
            toolTipText: actionState.menuTooltip
            enabled: !actionState.busy
            implicitWidth: 48
            implicitHeight: 48
            menu: ZorvaneMenu {
                Repeater {
                    model: actionState.actions
                    delegate: ZorvaneMenuItem {
                        required property var modelData
                        objectName: "root-action-" + modelData.value
                        text: modelData.label
                        enabled: modelData.enabled
                        onTriggered: actionState.choose(modelData.value)
                    }
                }
            }
        }
    }
}
