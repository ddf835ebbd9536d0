import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Shell
import Zorvane.Appearance
import Zorvane.Votes

// The votes administration, on /root/votes and /admin/votes: the list of
// every vote with the creation form, or the detail of the selected vote
// with its commands, its candidatures and its ranking.
RootScaffold {
    id: root
    objectName: "root-votes-screen"
    title: "Gestion des votes"

    property bool adminApi: false

    readonly property RootVotesScreenState screenState: RootVotesScreenState { adminApi: root.adminApi }

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-votes-back"
                visible: root.screenState.hasDetail
                iconName: "arrow_back"
                toolTipText: "Retour a la liste"
                onClicked: root.screenState.back()
            }
        },
        Component {
            ZorvaneIconButton {
                objectName: "root-votes-reload"
                iconName: "refresh"
                toolTipText: "Actualiser"
                enabled: !root.screenState.isLoading
                onClicked: root.screenState.reload()
            }
        }
    ]

    Component.onCompleted: screenState.reload()

    ColumnLayout {
        width: parent.width
        spacing: 14

        RootPanel {
            objectName: "root-votes-error"
            visible: root.screenState.errorText.length > 0
            Layout.fillWidth: true
            implicitWidth: 240
            implicitHeight: errorRow.implicitHeight + 2 * padding
            RowLayout {
                id: errorRow
                width: parent.width
                spacing: 10
                ZorvaneIcon { name: "warning_amber"; size: 20; color: ZorvaneTheme.palette.warning }
                Label {
                    objectName: "root-votes-error-text"
                    text: root.screenState.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.weight: Font.Bold
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }

        RootVoteDetail {
            visible: root.screenState.hasDetail
            screenState: root.screenState
            Layout.fillWidth: true
            onScheduleAsked: scheduleDialog.openFor()
            onRoundAsked: roundDialog.openFor()
            onResetAsked: resetDialog.openFor()
            onPrizesAsked: prizeSheet.edit()
            onFinalistsAsked: finalistsDialog.openFor(root.screenState.openFinalists())
            onFinanceAsked: (voteId) => financeSheet.show(voteId)
        }

        RootVoteList {
            visible: !root.screenState.hasDetail
            screenState: root.screenState
            Layout.fillWidth: true
            onFinanceAsked: (voteId) => financeSheet.show(voteId)
        }
    }

    VoteFinanceSheet { id: financeSheet; parent: Overlay.overlay }
    RootVoteScheduleDialog { id: scheduleDialog; screenState: root.screenState }
    RootVoteRoundDialog { id: roundDialog; screenState: root.screenState }
    RootVoteResetDialog { id: resetDialog; screenState: root.screenState }
    RootVoteFinalistsDialog {
        id: finalistsDialog
        onImported: importedNotice.open()
    }

    ZorvaneToolTip {
        id: importedNotice
        objectName: "root-votes-imported"
        parent: Overlay.overlay
        x: (parent ? parent.width - width : 0) / 2
        y: parent ? parent.height - height - 32 : 0
        timeout: 4000
        text: "Les finalistes ont été importés."
    }

    ZorvaneDialogSheet {
        id: prizeSheet
        objectName: "vote-prize-sheet"
        title: "Configurer les paliers"
        property string voteId: ""
        readonly property VotePrizeFieldsState fieldsState: VotePrizeFieldsState {
            editable: !root.screenState.isSaving
        }
        parent: Overlay.overlay
        closePolicy: root.screenState.isSaving ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
        onDismissed: shown = false

        function edit() {
            voteId = root.screenState.selectedVoteId
            if (voteId.length === 0)
                return
            root.screenState.preparePrizes(fieldsState)
            shown = true
        }

        Connections {
            target: root.screenState
            function onPrizesSaved() { prizeSheet.shown = false }
        }

        RootPanel {
            visible: prizeSheet.shown && root.screenState.errorText.length > 0
            Layout.fillWidth: true
            implicitWidth: 240
            implicitHeight: prizeError.implicitHeight + 2 * padding
            Label {
                id: prizeError
                objectName: "vote-prize-error"
                width: parent.width
                text: root.screenState.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.weight: Font.Bold
                color: ZorvaneTheme.palette.danger
            }
        }
        VotePrizeFields {
            fieldsState: prizeSheet.fieldsState
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                text: "Annuler"
                variant: ZorvaneButton.Text
                enabled: !root.screenState.isSaving
                onClicked: prizeSheet.shown = false
            }
            ZorvaneButton {
                objectName: "vote-prize-save"
                text: root.screenState.isSaving ? "Enregistrement…" : "Enregistrer"
                iconName: "check"
                busy: root.screenState.isSaving
                enabled: !root.screenState.isSaving
                onClicked: root.screenState.savePrizes(prizeSheet.voteId, prizeSheet.fieldsState)
            }
        }
    }
}
