import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root
import Zorvane.RootControl

// One request of the validation center: the record's row with its action
// menu ("Consulter le dossier", "Approuver" or "En attente" for mobile
// money, "Rejeter" with its reason), or for a four-eyes request the button
// that opens "Double validation".
RootRecordTile {
    id: root
    objectName: "validation-tile"
    property string groupKey: ""
    property string groupRoute: ""
    signal decided()
    readonly property ValidationTileState tile: tileState

    fallbackRoute: groupRoute

    ValidationTileState {
        id: tileState
        groupKey: root.groupKey
        record: root.record
        groupRoute: root.groupRoute
        onReasonRequested: reasonDialog.ask()
        onDecided: root.decided()
        onDecisionNotice: (text, tone, key) => {
            if (!OperationFeedbackScope.show(text, tone, true, key))
                OperationFeedbackScope.transientMessageRequested(text)
        }
    }
    RootTextDialog {
        id: reasonDialog
        title: "Motif"
        onAccepted: text => tileState.reject(text)
        onCancelled: tileState.cancelReject()
    }

    trailing: Component {
        Item {
            implicitWidth: 48
            implicitHeight: 48
            ZorvaneIconButton {
                objectName: "validation-open-approvals"
                visible: tileState.opensApprovals
                anchors.centerIn: parent
                iconName: "verified_user"
                toolTipText: "Ouvrir Double validation"
                Accessible.name: "Ouvrir Double validation pour " + root.title
                onClicked: WidgetNavigator.push("/root/sensitive-approvals")
            }
            ZorvaneMenuButton {
                objectName: "validation-actions"
                visible: !tileState.opensApprovals
                anchors.centerIn: parent
                iconName: "more_vert"
                toolTipText: "Actions sur la demande"
                // One per request: it names the request it acts on.
                Accessible.name: "Actions sur la demande " + root.title
                enabled: !tileState.busy
                menu: ZorvaneMenu {
                    ZorvaneMenuItem {
                        objectName: "validation-dossier"
                        visible: tileState.route.length > 0
                        height: visible ? implicitHeight : 0
                        text: "Consulter le dossier"
                        onTriggered: WidgetNavigator.go(tileState.route)
                    }
                    MenuSeparator {
                        visible: tileState.route.length > 0
                        height: visible ? implicitHeight : 0
                    }
                    ZorvaneMenuItem {
                        objectName: "validation-approve"
                        text: tileState.suspended ? "En attente" : "Approuver"
                        enabled: !tileState.suspended
                        onTriggered: tileState.approve()
                    }
                    ZorvaneMenuItem {
                        objectName: "validation-reject"
                        text: "Rejeter"
                        onTriggered: tileState.beginReject()
                    }
                }
            }
        }
    }
}
