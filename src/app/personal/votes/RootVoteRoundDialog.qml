import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Votes

// "Modifier le lieu et le tour" of the shown vote.
ZorvaneDialogSheet {
    id: root
    objectName: "root-vote-round-dialog"
    property RootVotesScreenState screenState: null
    readonly property VoteRoundFieldsState round: VoteRoundFieldsState {}
    parent: Overlay.overlay
    title: "Modifier le lieu et le tour"
    onDismissed: shown = false

    function openFor() {
        screenState.prepareRound(round)
        shown = true
    }

    VoteRoundFields {
        fieldsState: root.round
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
            objectName: "root-vote-round-save"
            text: "Enregistrer"
            iconName: "check"
            onClicked: if (root.screenState.applyRound(root.round)) root.shown = false
        }
    }
}
