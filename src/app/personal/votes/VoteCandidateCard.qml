import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One candidate of the voter mode: photo or rank, name, points, status,
// share of the leader's points, and the ballot or details buttons.
OperationSectionCard {
    id: root
    property var row: ({})
    property bool saving: false
    signal vote()
    signal details()
    VoteRoleColor { id: roles }

    ColumnLayout {
        width: parent.width
        spacing: 8
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Rectangle {
                width: 48; height: 48; radius: 24
                clip: true
                color: ZorvaneTheme.palette.surfaceAlt
                Label {
                    anchors.centerIn: parent
                    visible: !root.row.photo
                    textFormat: Text.PlainText
                    text: root.row.rank || ""
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                }
                VoteImage {
                    anchors.fill: parent
                    visible: !!root.row.photo
                    source: root.row.photo || ""
                    placeholderIcon: "person"
                    radius: 24
                }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    text: root.row.name || ""
                    font.bold: true
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: root.row.subtitle || ""
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            Label { textFormat: Text.PlainText; text: root.row.points || ""; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
        }
        VotePill { text: root.row.statusLabel || ""; role: root.row.statusRole || "muted" }
        VoteProgress {
            value: root.row.progress || 0
            fill: root.row.rank === 1 ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.primary
            Layout.fillWidth: true
        }
        RowLayout {
            visible: root.row.mayVote === true
            spacing: 10
            Layout.fillWidth: true
            ZorvaneButton {
                text: "Details"
                variant: ZorvaneButton.Outlined
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: root.details()
            }
            OperationPrimaryButton {
                objectName: "vote-candidate-vote-" + (root.row.candidateId || "")
                label: "Voter"
                iconName: "how_to_vote"
                busy: root.saving
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: root.vote()
            }
        }
        ZorvaneButton {
            visible: root.row.mayVote !== true
            text: "Voir les details du candidat"
            variant: ZorvaneButton.Outlined
            Layout.fillWidth: true
            onClicked: root.details()
        }
        Label {
            visible: root.row.mayVote !== true && (root.row.note || "").length > 0
            textFormat: Text.PlainText
            text: root.row.note || ""
            color: ZorvaneTheme.palette.warning
            font.pixelSize: 12
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }
}
