import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Votes

// The selected vote: its header, four figures, the command panel, the
// pending candidatures, the ranking and the rejected candidates.
ColumnLayout {
    id: root
    property RootVotesScreenState screenState: null
    readonly property var detail: screenState ? screenState.detail : ({})
    readonly property bool busy: screenState !== null && screenState.isSaving
    readonly property bool moderation: detail.moderation === true
    signal scheduleAsked()
    signal roundAsked()
    signal resetAsked()
    signal prizesAsked()
    signal finalistsAsked()
    signal financeAsked(string voteId)
    spacing: 14

    function run(key) {
        switch (key) {
        case "schedule": root.scheduleAsked(); break
        case "voteWithSubmissions": root.screenState.openVoteWithSubmissions(); break
        case "openSubmissions": root.screenState.openSubmissions(); break
        case "closeSubmissions": root.screenState.closeSubmissions(); break
        case "reset": root.resetAsked(); break
        case "submissions": root.screenState.openSubmissions(); break
        default: root.screenState.setVoteStatus(key)
        }
    }

    RootPanel {
        objectName: "root-vote-detail-header"
        Layout.fillWidth: true
        implicitWidth: 240
        implicitHeight: headerColumn.implicitHeight + 2 * padding
        ColumnLayout {
            id: headerColumn
            width: parent.width
            spacing: 12
            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                ZorvaneIconButton {
                    objectName: "root-vote-detail-back"
                    iconName: "arrow_back"
                    toolTipText: "Retour a la liste"
                    onClicked: root.screenState.back()
                }
                Label {
                    text: root.detail.title || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 20
                    font.weight: Font.Black
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
            Label {
                visible: text.length > 0
                text: root.detail.description || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.weight: Font.Bold
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                RootVoteStatusPill { label: root.detail.statusLabel || ""; role: root.detail.statusRole || "accent" }
                Repeater {
                    model: root.detail.chips || []
                    delegate: RootVoteChip {
                        required property var modelData
                        icon: modelData.icon
                        text: modelData.text
                    }
                }
            }
            Flow {
                visible: root.detail.canEditRound === true || root.detail.canEditPrizes === true || root.detail.finance === true
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "root-vote-round"
                    visible: root.detail.canEditRound === true
                    text: "Modifier le lieu et le tour"
                    iconName: "edit_location_alt"
                    variant: ZorvaneButton.Outlined
                    onClicked: root.roundAsked()
                }
                ZorvaneButton {
                    objectName: "root-vote-prizes"
                    visible: root.detail.canEditPrizes === true
                    text: "Configurer les paliers"
                    iconName: "card_giftcard"
                    variant: ZorvaneButton.Outlined
                    onClicked: root.prizesAsked()
                }
                ZorvaneButton {
                    objectName: "root-vote-detail-finance"
                    visible: root.detail.finance === true
                    text: "Comptabilité"
                    iconName: "receipt_long"
                    variant: ZorvaneButton.Outlined
                    onClicked: root.financeAsked(root.detail.voteId)
                }
            }
        }
    }

    AdminAdaptiveGrid {
        minTileWidth: 125
        maxColumns: 4
        spacing: 10
        Layout.fillWidth: true
        Repeater {
            model: root.detail.stats || []
            delegate: RootStatCard {
                required property var modelData
                width: parent ? parent.tileWidth : 125
                label: modelData.label
                value: modelData.value
                icon: modelData.icon
                color: ZorvaneTheme.palette[modelData.role]
            }
        }
    }

    RootPanel {
        objectName: "root-vote-commands"
        Layout.fillWidth: true
        implicitWidth: 240
        implicitHeight: commandColumn.implicitHeight + 2 * padding
        ColumnLayout {
            id: commandColumn
            width: parent.width
            spacing: 8
            RootVoteSectionTitle {
                visible: root.detail.locked === true
                icon: "lock"
                title: "Qualification confirmée"
                subtitle: "Le résultat de ce scrutin a servi à établir la liste des finalistes."
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: root.detail.locked !== true
                spacing: 8
                Layout.fillWidth: true
                RootVoteSectionTitle {
                    icon: "tune"
                    title: "Commandes du processus"
                    subtitle: "Gérez le déroulement et les candidatures du scrutin."
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "root-vote-finalists-line"
                    visible: root.detail.final === true
                    text: root.detail.finalistsLine || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                }
                ZorvaneButton {
                    objectName: "root-vote-import-finalists"
                    visible: root.detail.canImport === true
                    enabled: !root.busy
                    text: "Importer les gagnants provinciaux"
                    iconName: "emoji_events"
                    onClicked: root.finalistsAsked()
                }
                Label {
                    text: "Statut du scrutin"
                    textFormat: Text.PlainText
                    font.weight: Font.Bold
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.topMargin: 6
                }
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    Repeater {
                        model: root.detail.statusButtons || []
                        delegate: RootVoteActionButton {
                            required property var modelData
                            objectName: "root-vote-status-" + modelData.key
                            text: modelData.label
                            iconName: modelData.icon
                            role: modelData.role
                            enabled: !modelData.disabled
                            onClicked: root.run(modelData.key)
                        }
                    }
                }
                Label {
                    text: root.detail.calendarTitle || ""
                    textFormat: Text.PlainText
                    font.weight: Font.Bold
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.topMargin: 6
                }
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    Repeater {
                        model: root.detail.calendarButtons || []
                        delegate: RootVoteActionButton {
                            required property var modelData
                            objectName: "root-vote-calendar-" + modelData.key
                            text: modelData.label
                            iconName: modelData.icon
                            role: modelData.role
                            enabled: !modelData.disabled
                            onClicked: root.run(modelData.key)
                        }
                    }
                }
                ProgressBar {
                    visible: root.busy
                    indeterminate: true
                    Material.accent: ZorvaneTheme.palette.accent
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                }
            }
        }
    }

    RootVoteCandidateSection {
        objectName: "root-vote-pending"
        visible: root.detail.final !== true
        icon: "pending_actions"
        title: "Candidatures en attente"
        subtitle: "Valider les candidats avant ouverture du vote."
        emptyText: "Aucune candidature en attente."
        candidates: root.detail.pending || []
        busy: root.busy
        canApprove: root.moderation
        canReject: root.moderation
        Layout.fillWidth: true
        onDecided: (candidate, status) => root.screenState.setCandidateStatus(candidate.candidateId, candidate.voteId, status)
    }

    RootPanel {
        objectName: "root-vote-ranking"
        Layout.fillWidth: true
        implicitWidth: 240
        implicitHeight: rankingColumn.implicitHeight + 2 * padding
        ColumnLayout {
            id: rankingColumn
            width: parent.width
            spacing: 8
            RootVoteSectionTitle {
                icon: "leaderboard"
                title: "Classement"
                subtitle: "Le premier a le plus de points encaisses."
                Layout.fillWidth: true
                Layout.bottomMargin: 4
            }
            Label {
                visible: (root.detail.ranking || []).length === 0
                text: "Aucun candidat valide pour le moment."
                textFormat: Text.PlainText
                font.weight: Font.Bold
                color: ZorvaneTheme.palette.textSecondary
            }
            Repeater {
                model: root.detail.ranking || []
                delegate: Rectangle {
                    id: bar
                    required property var modelData
                    readonly property bool leader: modelData.rank === 1
                    readonly property color tone: leader ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.accent
                    radius: 12
                    color: leader ? Qt.rgba(tone.r, tone.g, tone.b, 0.08)
                                  : Qt.rgba(ZorvaneTheme.palette.surfaceAlt.r, ZorvaneTheme.palette.surfaceAlt.g,
                                            ZorvaneTheme.palette.surfaceAlt.b, 0.7)
                    implicitHeight: barRow.implicitHeight + 16
                    Layout.fillWidth: true
                    RowLayout {
                        id: barRow
                        x: 12
                        y: 8
                        width: parent.width - 24
                        spacing: 10
                        Label {
                            text: "#" + bar.modelData.rank
                            textFormat: Text.PlainText
                            font.weight: Font.Black
                            color: bar.tone
                            Layout.preferredWidth: 34
                        }
                        ColumnLayout {
                            spacing: 4
                            Layout.fillWidth: true
                            Label {
                                text: bar.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.weight: Font.Bold
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            RootVoteProgressBar { value: bar.modelData.value; fill: bar.tone; Layout.fillWidth: true }
                        }
                        Label {
                            text: bar.modelData.pointsText
                            textFormat: Text.PlainText
                            font.weight: Font.Black
                            color: ZorvaneTheme.palette.warning
                        }
                        ZorvaneIconButton {
                            visible: root.moderation
                            enabled: !root.busy
                            iconName: "undo"
                            iconColor: ZorvaneTheme.palette.accent
                            toolTipText: "Remettre en attente"
                            onClicked: root.screenState.setCandidateStatus(bar.modelData.candidateId, bar.modelData.voteId, "pending")
                        }
                        ZorvaneIconButton {
                            visible: root.moderation
                            enabled: !root.busy
                            iconName: "cancel"
                            iconColor: ZorvaneTheme.palette.danger
                            toolTipText: "Rejeter"
                            onClicked: root.screenState.setCandidateStatus(bar.modelData.candidateId, bar.modelData.voteId, "rejected")
                        }
                    }
                }
            }
        }
    }

    RootVoteCandidateSection {
        objectName: "root-vote-rejected"
        visible: root.detail.final !== true
        icon: "block"
        title: "Candidats rejetes"
        subtitle: "Restaurer un candidat si la decision doit etre corrigee."
        emptyText: "Aucun candidat rejete."
        candidates: root.detail.rejected || []
        busy: root.busy
        canApprove: root.moderation
        canRestore: root.moderation
        Layout.fillWidth: true
        onDecided: (candidate, status) => root.screenState.setCandidateStatus(candidate.candidateId, candidate.voteId, status)
    }
}
