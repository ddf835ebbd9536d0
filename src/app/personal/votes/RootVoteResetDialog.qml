import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Votes

// "Reinitialiser le vote": the counted ballots are cancelled and the
// candidates' points set back to zero.
ZorvaneDialogSheet {
    id: root
    objectName: "root-vote-reset-dialog"
    property RootVotesScreenState screenState: null
    parent: Overlay.overlay
    title: "Reinitialiser le vote"
    width: shown && parent ? Math.min(460, parent.width - 32) : 460
    onDismissed: shown = false

    function openFor() {
        candidates.checked = false
        statusBox.currentIndex = 1
        shown = true
    }

    Label {
        text: "Les bulletins comptes seront annules et les points des candidats remis a zero."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    ZorvaneCheckBox {
        id: candidates
        objectName: "root-vote-reset-candidates"
        text: "Remettre aussi les candidats en attente"
        Layout.fillWidth: true
    }
    ZorvaneComboBox {
        id: statusBox
        objectName: "root-vote-reset-status"
        label: "Statut apres reset"
        model: [{ key: "draft", label: "Brouillon" }, { key: "submissions", label: "Candidatures" },
                { key: "countdown", label: "Compte a rebours" }, { key: "open", label: "Ouvert" },
                { key: "closed", label: "Cloture" }, { key: "cancelled", label: "Annule" }]
        textRole: "label"
        valueRole: "key"
        currentIndex: 1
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
            objectName: "root-vote-reset-confirm"
            text: "Reinitialiser"
            iconName: "restart_alt"
            danger: true
            onClicked: {
                root.shown = false
                root.screenState.resetVote(candidates.checked, statusBox.currentValue)
            }
        }
    }
}
