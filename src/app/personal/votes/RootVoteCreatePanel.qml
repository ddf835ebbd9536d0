import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Votes

// "Nouveau vote": the form of a new vote. Its texts belong to the screen's
// state (kept while the panel is closed); the round and the prize tiers
// start afresh each time it opens.
RootPanel {
    id: root
    objectName: "root-vote-create"
    property RootVotesScreenState screenState: null
    readonly property bool paid: screenState !== null && screenState.pricingMode === "paid"
    readonly property bool wide: width - 2 * padding >= 680
    readonly property VoteRoundFieldsState roundState: VoteRoundFieldsState {}
    readonly property VotePrizeFieldsState prizeState: VotePrizeFieldsState {
        enabled: root.paid
        editable: root.screenState !== null && !root.screenState.isSaving
    }
    Component.onCompleted: roundState.initFromVote({})
    implicitWidth: 240
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10

        Label {
            text: "Nouveau vote"
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.weight: Font.Black
            color: ZorvaneTheme.palette.textPrimary
        }
        Label {
            text: "Configurer le scrutin, les points, les limites et la fenetre de vote."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            objectName: "root-vote-create-title"
            label: "Titre du vote"
            text: root.screenState ? root.screenState.titleText : ""
            errorText: root.screenState ? root.screenState.titleError : ""
            onTextEdited: root.screenState.titleText = text
            Layout.fillWidth: true
        }
        ZorvaneTextArea {
            objectName: "root-vote-create-description"
            label: "Description"
            minimumLines: 2
            maximumLines: 4
            text: root.screenState ? root.screenState.descriptionText : ""
            onTextChanged: if (root.screenState && text !== root.screenState.descriptionText) root.screenState.descriptionText = text
            Layout.fillWidth: true
        }
        VoteRoundFields {
            fieldsState: root.roundState
            Layout.fillWidth: true
        }
        GridLayout {
            columns: root.wide ? 4 : 1
            columnSpacing: 10
            rowSpacing: 10
            Layout.fillWidth: true
            ZorvaneComboBox {
                objectName: "root-vote-create-pricing"
                label: "Mode"
                model: [{ key: "paid", label: "Payant" }, { key: "free", label: "Gratuit" }]
                textRole: "label"
                valueRole: "key"
                currentIndex: root.paid ? 0 : 1
                onActivated: root.screenState.setPricingMode(currentValue)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            ZorvaneComboBox {
                objectName: "root-vote-create-type"
                label: "Type"
                model: [{ key: "multi", label: "Multi" }, { key: "duel", label: "Duel" }]
                textRole: "label"
                valueRole: "key"
                currentIndex: root.screenState && root.screenState.voteType === "duel" ? 1 : 0
                onActivated: root.screenState.setVoteType(currentValue)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            ZorvaneTextField {
                objectName: "root-vote-create-points"
                label: "Points / USD"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.screenState ? root.screenState.pointsPerUsdText : ""
                onTextEdited: root.screenState.pointsPerUsdText = text
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            ZorvaneTextField {
                objectName: "root-vote-create-min-usd"
                label: "Minimum USD"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.screenState ? root.screenState.minPaidAmountText : ""
                onTextEdited: root.screenState.minPaidAmountText = text
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }
        ZorvaneTextField {
            objectName: "root-vote-create-min-points"
            visible: root.paid
            label: "Points minimum par bulletin"
            placeholderText: "Facultatif"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: root.screenState ? root.screenState.minPointsText : ""
            errorText: root.screenState ? root.screenState.minPointsError : ""
            onTextEdited: root.screenState.minPointsText = text
            Layout.fillWidth: true
        }
        VotePrizeFields {
            fieldsState: root.prizeState
            Layout.fillWidth: true
        }
        GridLayout {
            columns: root.wide ? 3 : 1
            columnSpacing: 10
            rowSpacing: 10
            Layout.fillWidth: true
            ZorvaneTextField {
                objectName: "root-vote-create-max-candidates"
                label: "Limite candidats"
                placeholderText: "Vide = illimite"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.screenState ? root.screenState.maxCandidatesText : ""
                onTextEdited: root.screenState.maxCandidatesText = text
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            ZorvaneTextField {
                objectName: "root-vote-create-starts"
                label: "Debut heures"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.screenState ? root.screenState.startsInHoursText : ""
                onTextEdited: root.screenState.startsInHoursText = text
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            ZorvaneTextField {
                objectName: "root-vote-create-duration"
                label: "Duree heures"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.screenState ? root.screenState.durationHoursText : ""
                onTextEdited: root.screenState.durationHoursText = text
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }
        ZorvaneTextArea {
            objectName: "root-vote-create-criteria"
            label: "Criteres: un par ligne, ex Popularite=60"
            minimumLines: 2
            maximumLines: 5
            text: root.screenState ? root.screenState.criteriaText : ""
            onTextChanged: if (root.screenState && text !== root.screenState.criteriaText) root.screenState.criteriaText = text
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "root-vote-create-submit"
            text: root.screenState && root.screenState.isSaving ? "Creation..." : "Creer le vote"
            iconName: "add"
            busy: root.screenState !== null && root.screenState.isSaving
            enabled: root.screenState !== null && !root.screenState.isSaving
            Layout.minimumHeight: 48
            onClicked: root.screenState.createVote(root.roundState, root.prizeState)
        }
    }
}
