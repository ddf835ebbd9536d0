import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.GroupFinance
import Zorvane.Votes

// One public vote in its overview, candidature or voter mode, refreshed
// silently every 3 seconds until its results are final.
ZorvaneSliverScaffold {
    id: root
    objectName: "vote-detail-screen"
    property string voteId: ""
    property string mode: "overview"
    readonly property VoteDetailScreenState screenState: VoteDetailScreenState {
        voteId: root.voteId
        mode: root.mode
        pageCurrent: root.current
        onSheetRequested: kind => {
            if (kind === "amount") amountSheet.open()
            else if (kind === "candidate") candidateSheet.open()
        }
        onSheetFinished: {
            amountSheet.close()
            candidateSheet.close()
        }
    }
    readonly property var voteHeader: screenState.header
    readonly property var candidatureInfo: screenState.candidature
    readonly property var voterInfo: screenState.voter
    VoteRoleColor { id: roles }

    title: screenState.pageTitle
    maxContentWidth: 760
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    refreshEnabled: true
    refreshing: screenState.loading
    onRefreshRequested: screenState.reload()
    Component.onCompleted: screenState.start()
    actions: [
        ZorvaneToolButton {
            objectName: "vote-refresh"
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.reload()
        }
    ]

    ColumnLayout {
        width: Math.min(parent.width - 40, 760)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 6 }
        OperationStatusBanner {
            objectName: "vote-local-feedback"
            visible: root.screenState.localMessage.length > 0
            title: root.screenState.localTitle
            message: root.screenState.localMessage
            tone: root.screenState.localTone
            Layout.fillWidth: true
        }
        // A paid ballot that went through (or is held), told once with its
        // receipt; what is told while its sheet is open stays in the sheet.
        OperationStatusBanner {
            id: ballotOutcome
            objectName: "vote-ballot-outcome"
            readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                target: ballotOutcome
                shown: ballotOutcome.visible
            }
            visible: root.screenState.outcome.shown && !amountSheet.opened
            title: root.screenState.outcome.title
            message: root.screenState.outcome.text
            tone: root.screenState.outcome.tone
            retryable: false
            Layout.fillWidth: true
        }
        ReceiptOfferButton {
            objectName: "vote-ballot-receipt"
            offered: root.screenState.outcome.hasReceipt && !amountSheet.opened
            onClicked: root.screenState.outcome.openReceipt()
        }
        OperationStatusBanner {
            objectName: "vote-error"
            visible: root.screenState.errorText.length > 0
            title: "Erreur"
            message: root.screenState.errorText
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: root.screenState.reload()
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "vote-loading"
            visible: !root.screenState.hasVote
            title: "Chargement"
            message: "Recuperation du vote..."
            tone: OperationFeedbackTone.Pending
            Layout.fillWidth: true
        }

        VotePrizeCarousel {
            visible: root.screenState.hasVote && root.mode !== "candidature" && carousel.valid === true
            carousel: root.screenState.carousel
            Layout.fillWidth: true
        }

        // The heading card of every mode.
        OperationSectionCard {
            objectName: "vote-header"
            visible: root.screenState.hasVote
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 8
                RowLayout {
                    spacing: 10
                    ZorvaneIcon { name: "how_to_vote"; size: 28; color: ZorvaneTheme.palette.primary }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            textFormat: Text.PlainText
                            text: root.voteHeader.title || ""
                            font.bold: true
                            font.pixelSize: 18
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: root.voteHeader.statusLabel || ""
                            color: roles.of(root.voteHeader.statusRole)
                            font.bold: true
                        }
                    }
                }
                VoteLocationLabel { text: root.voteHeader.location || ""; Layout.fillWidth: true }
                Label {
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: root.voteHeader.description || ""
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                OperationStatusBanner {
                    visible: root.voteHeader.showCandidatureBanner === true
                    title: root.voteHeader.candidatureTitle || ""
                    message: root.voteHeader.candidatureText || ""
                    tone: OperationFeedbackTone.Warning
                    Layout.fillWidth: true
                }
                Flow {
                    spacing: 6
                    Layout.fillWidth: true
                    Repeater {
                        model: root.voteHeader.chips || []
                        delegate: VoteChip { required property string modelData; icon: "bolt"; text: modelData }
                    }
                }
                Flow {
                    visible: (root.voteHeader.criteria || []).length > 0
                    spacing: 6
                    Layout.fillWidth: true
                    Repeater {
                        model: root.voteHeader.criteria || []
                        delegate: VoteChip { required property string modelData; icon: "rule"; text: modelData }
                    }
                }
            }
        }

        // Overview: the two ways to take part and the results.
        OperationSectionCard {
            objectName: "vote-entry"
            visible: root.screenState.hasVote && root.mode === "overview"
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 10
                Label { text: "Choisir une action"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                GridLayout {
                    columns: !root.screenState.isFinal && width >= 460 ? 2 : 1
                    columnSpacing: 10
                    rowSpacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "vote-entry-candidature"
                        visible: !root.screenState.isFinal
                        text: "Candidature"
                        iconName: "person_add"
                        variant: ZorvaneButton.Outlined
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        onClicked: WidgetNavigator.push(root.screenState.route("candidature"))
                    }
                    ZorvaneButton {
                        objectName: "vote-entry-voter"
                        text: "Voter"
                        iconName: "how_to_vote"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        onClicked: WidgetNavigator.push(root.screenState.route("voter"))
                    }
                }
            }
        }
        OperationPrimaryButton {
            visible: root.screenState.hasVote && root.mode === "overview"
            label: "Ouvrir les resultats interactifs"
            iconName: "bar_chart"
            Layout.fillWidth: true
            onClicked: WidgetNavigator.push(root.screenState.route("results"))
        }

        // Candidature mode.
        OperationStatusBanner {
            visible: root.screenState.hasVote && root.mode === "candidature" && root.candidatureInfo.showFinalists === true
            title: "Finalistes des scrutins provinciaux"
            message: "Les gagnants des tours provinciaux sont qualifiés pour cette finale."
            tone: OperationFeedbackTone.Info
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            visible: root.screenState.hasVote && root.mode === "candidature" && root.candidatureInfo.showClosed === true
            title: "Candidatures fermees"
            message: "La soumission des candidatures n est pas ouverte pour ce scrutin."
            tone: OperationFeedbackTone.Warning
            Layout.fillWidth: true
        }
        OperationSectionCard {
            objectName: "vote-candidature"
            visible: root.screenState.hasVote && root.mode === "candidature" && root.candidatureInfo.showActions === true
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 10
                Label { text: "Candidature"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                OperationStatusBanner {
                    objectName: "vote-my-candidate"
                    visible: root.candidatureInfo.hasMine === true
                    title: "Votre candidature"
                    message: root.candidatureInfo.statusText || ""
                    tone: root.candidatureInfo.statusTone || OperationFeedbackTone.Pending
                    Layout.fillWidth: true
                }
                RowLayout {
                    visible: root.candidatureInfo.hasMine === true
                    spacing: 10
                    Layout.fillWidth: true
                    VoteMetric { icon: "bolt"; value: root.candidatureInfo.points || ""; label: "points encaisses"; Layout.fillWidth: true; Layout.preferredWidth: 1 }
                    VoteMetric { icon: "speed"; value: root.candidatureInfo.shareText || ""; label: "sur la limite"; Layout.fillWidth: true; Layout.preferredWidth: 1 }
                }
                VoteProgress {
                    visible: root.candidatureInfo.hasMine === true && root.candidatureInfo.shareDefined === true
                    value: root.candidatureInfo.share || 0
                    fill: roles.of(root.candidatureInfo.statusRole)
                    Layout.fillWidth: true
                }
                OperationPrimaryButton {
                    objectName: "vote-candidature-submit"
                    visible: root.candidatureInfo.hasMine !== true || root.candidatureInfo.showEdit === true
                    label: root.candidatureInfo.hasMine === true ? "Modifier ma candidature" : "Soumettre ma candidature"
                    iconName: "person_add"
                    busy: root.screenState.saving
                    Layout.fillWidth: true
                    onClicked: root.screenState.submitCandidature()
                }
            }
        }
        OperationSectionCard {
            objectName: "vote-guide"
            visible: root.screenState.hasVote && root.mode === "candidature" && root.candidatureInfo.showGuide === true
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 12
                Label { text: "Comment participer"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                Repeater {
                    model: root.screenState.guide
                    delegate: RowLayout {
                        required property var modelData
                        spacing: 10
                        Layout.fillWidth: true
                        ZorvaneIcon { name: modelData.icon; color: roles.of(modelData.role); Layout.alignment: Qt.AlignTop }
                        ColumnLayout {
                            spacing: 4
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; text: modelData.title; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                            Label {
                                textFormat: Text.PlainText
                                text: modelData.text
                                wrapMode: Text.WordWrap
                                color: roles.of(modelData.role)
                                Layout.fillWidth: true
                            }
                            ZorvaneButton {
                                visible: modelData.button.length > 0
                                text: modelData.button
                                variant: ZorvaneButton.Tonal
                                onClicked: root.screenState.submitCandidature()
                            }
                        }
                    }
                }
            }
        }

        // Voter mode.
        OperationStatusBanner {
            objectName: "vote-voter-banner"
            visible: root.screenState.hasVote && root.mode === "voter" && (root.voterInfo.bannerTitle || "").length > 0
            title: root.voterInfo.bannerTitle || ""
            message: root.voterInfo.bannerText || ""
            tone: OperationFeedbackTone.Warning
            Layout.fillWidth: true
        }
        Label {
            visible: root.screenState.hasVote && root.mode === "voter"
            text: "Candidats"
            font.bold: true
            font.pixelSize: 18
            color: ZorvaneTheme.palette.textPrimary
        }
        Rectangle {
            visible: root.screenState.hasVote && root.mode === "voter" && root.voterInfo.showEncouragement === true
            radius: 14
            color: Qt.rgba(ZorvaneTheme.palette.warning.r, ZorvaneTheme.palette.warning.g, ZorvaneTheme.palette.warning.b, 0.12)
            implicitHeight: encouragement.implicitHeight + 20
            Layout.fillWidth: true
            RowLayout {
                id: encouragement
                anchors.fill: parent
                anchors.margins: 10
                spacing: 8
                ZorvaneIcon {
                    name: "local_fire_department"
                    color: ZorvaneTheme.palette.warning
                    SequentialAnimation on scale {
                        running: root.visible
                        loops: Animation.Infinite
                        NumberAnimation { from: 0.92; to: 1.14; duration: 760 }
                        NumberAnimation { from: 1.14; to: 0.92; duration: 760 }
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    text: root.voterInfo.encouragement || ""
                    color: ZorvaneTheme.palette.warning
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
        }
        OperationStatusBanner {
            visible: root.screenState.hasVote && root.mode === "voter" && root.screenState.candidates.length === 0
            title: "Aucun candidat valide"
            message: "Les candidats apparaitront ici apres validation par root."
            tone: OperationFeedbackTone.Warning
            Layout.fillWidth: true
        }
        Repeater {
            model: root.screenState.hasVote && root.mode === "voter" ? root.screenState.candidates : []
            delegate: VoteCandidateCard {
                required property var modelData
                objectName: "vote-candidate-" + modelData.candidateId
                row: modelData
                saving: root.screenState.saving
                Layout.fillWidth: true
                onVote: root.screenState.voteFor(modelData.candidateId)
                onDetails: {
                    detailsSheet.details = root.screenState.candidateDetails(modelData.candidateId)
                    detailsSheet.canVote = modelData.mayVote && !root.screenState.saving
                    detailsSheet.open()
                }
            }
        }
        Item { implicitHeight: 40 }
    }

    VoteAmountSheet { id: amountSheet; screenState: root.screenState }
    VoteCandidateSheet { id: candidateSheet; screenState: root.screenState }
    VoteCandidateDetailsSheet {
        id: detailsSheet
        onVote: candidateId => root.screenState.voteFor(candidateId)
    }
}
