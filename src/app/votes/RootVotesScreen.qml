import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Shell
import Zorvane.Appearance
import Zorvane.Votes

// The root votes administration: every vote with its status, and per vote
// its accounting and the editor of its prize tiers.
RootScaffold {
    id: root
    objectName: "root-votes-screen"
    title: "Gestion des votes"

    property bool adminApi: false

    readonly property RootVotesScreenState screenState: RootVotesScreenState { adminApi: root.adminApi }

    Component.onCompleted: screenState.reload()

    ColumnLayout {
        width: parent.width
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: "Scrutins"
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "root-votes-reload"
                text: "Actualiser"
                iconName: "refresh"
                variant: ZorvaneButton.Text
                busy: root.screenState.isLoading
                onClicked: root.screenState.reload()
            }
        }
        Label {
            objectName: "root-votes-error"
            visible: text.length > 0
            text: root.screenState.errorText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }
        Label {
            visible: root.screenState.showEmpty
            text: "Aucun scrutin pour le moment."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
        }
        Repeater {
            model: root.screenState.rows
            delegate: Rectangle {
                required property var modelData
                required property int index
                objectName: "root-vote-" + index
                Layout.fillWidth: true
                implicitHeight: column.implicitHeight + 24
                radius: 12
                color: ZorvaneTheme.palette.surface
                border.color: ZorvaneTheme.palette.border
                ColumnLayout {
                    id: column
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 4
                    Label {
                        text: modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: modelData.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            objectName: "root-vote-prizes-" + index
                            text: "Configurer les paliers"
                            iconName: "emoji_events"
                            variant: ZorvaneButton.Tonal
                            enabled: !root.screenState.isSaving
                            onClicked: prizeSheet.edit(modelData.voteId)
                        }
                        ZorvaneButton {
                            objectName: "root-vote-finance-" + index
                            text: "Comptabilité"
                            iconName: "receipt_long"
                            variant: ZorvaneButton.Tonal
                            visible: root.rootRole
                            onClicked: financeSheet.show(modelData.voteId)
                        }
                    }
                }
            }
        }
    }

    VoteFinanceSheet { id: financeSheet; parent: Overlay.overlay }

    BottomSheet {
        id: prizeSheet
        objectName: "vote-prize-sheet"
        parent: Overlay.overlay
        heading: "Configurer les paliers"
        maxHeightRatio: 0.9
        property string voteId: ""
        readonly property VotePrizeFieldsState fieldsState: VotePrizeFieldsState {
            editable: !root.screenState.isSaving
        }

        function edit(id) {
            const vote = root.screenState.vote(id)
            voteId = id
            fieldsState.legacyTiers = vote.prize_tiers_legacy === true
            fieldsState.setInitialTiers(vote.prize_tiers || [])
            open()
        }

        Connections {
            target: root.screenState
            function onPrizesSaved() { prizeSheet.close() }
        }

        VotePrizeFields {
            x: 20
            width: parent.width - 40
            fieldsState: prizeSheet.fieldsState
        }
        Label {
            x: 20
            width: parent.width - 40
            visible: text.length > 0 && prizeSheet.opened
            text: root.screenState.errorText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.danger
            topPadding: 8
        }
        ZorvaneButton {
            objectName: "vote-prize-save"
            x: 20
            text: "Enregistrer les paliers"
            iconName: "check"
            busy: root.screenState.isSaving
            onClicked: root.screenState.savePrizes(prizeSheet.voteId, prizeSheet.fieldsState)
        }
        Item { width: 1; height: 24 }
    }
}
