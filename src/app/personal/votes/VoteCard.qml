import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One public vote of the list: pricing, status, place, points, objective
// and the four ways into it.
OperationSectionCard {
    id: root
    property var card: ({})
    signal action(string kind)
    readonly property bool twoUp: width >= 420 && !card.isFinal

    ZorvaneTile {
        width: parent.width
        height: column.implicitHeight
        radius: 12
        text: root.card.title || ""
        onClicked: root.action("open")
    }
    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Rectangle {
                width: 46; height: 46; radius: 14
                color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g,
                               ZorvaneTheme.palette.primary.b, 0.16)
                ZorvaneIcon { anchors.centerIn: parent; name: "how_to_vote"; color: ZorvaneTheme.palette.primary }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    text: root.card.title || ""
                    font.bold: true
                    font.pixelSize: 16
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    textFormat: Text.PlainText
                    text: root.card.pricing || ""
                    font.pixelSize: 13
                    color: ZorvaneTheme.palette.textSecondary
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            VotePill { text: root.card.statusLabel || ""; role: root.card.statusRole || "primary" }
        }
        VoteLocationLabel {
            text: root.card.location || ""
            Layout.topMargin: 8
            Layout.fillWidth: true
        }
        Item { implicitHeight: 14 }
        VoteProgress {
            visible: root.card.hasProgress === true
            value: root.card.progress || 0
            Layout.fillWidth: true
            Layout.bottomMargin: 10
        }
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            VoteMetric { icon: "payments"; value: root.card.mode || ""; label: "mode"; Layout.fillWidth: true; Layout.preferredWidth: 1 }
            VoteMetric { icon: "bolt"; value: root.card.points || ""; label: "points"; Layout.fillWidth: true; Layout.preferredWidth: 1 }
            VoteMetric { icon: "speed"; value: root.card.objective || ""; label: "objectif"; Layout.fillWidth: true; Layout.preferredWidth: 1 }
        }
        Item { implicitHeight: 12 }
        GridLayout {
            columns: root.twoUp ? 2 : 1
            columnSpacing: 10
            rowSpacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "vote-card-candidature"
                visible: !root.card.isFinal
                text: "Candidature"
                iconName: "person_add"
                variant: ZorvaneButton.Outlined
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: root.action("candidature")
            }
            ZorvaneButton {
                objectName: "vote-card-voter"
                text: "Voter"
                iconName: "how_to_vote"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: root.action("voter")
            }
            ZorvaneButton {
                objectName: "vote-card-results"
                text: "Voir les resultats"
                iconName: "bar_chart"
                Layout.columnSpan: root.twoUp ? 2 : 1
                Layout.fillWidth: true
                onClicked: root.action("results")
            }
        }
    }
}
