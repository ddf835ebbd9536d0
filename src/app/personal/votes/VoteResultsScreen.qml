import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Votes

// The live results of a vote: header, progress rail, mobilisation, leader
// and ranking, reloaded silently every 3 seconds until they are final.
ZorvaneSliverScaffold {
    id: root
    objectName: "vote-results-screen"
    property string voteId: ""
    readonly property VoteResultsScreenState screenState: VoteResultsScreenState {
        voteId: root.voteId
        pageCurrent: root.current
    }
    readonly property var voteHeader: screenState.header
    readonly property var metric: screenState.metric
    readonly property var ranking: screenState.rows
    readonly property color metricColor: metric.kind === "points" ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.warning
    VoteRoleColor { id: roles }

    title: "Resultats live"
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
            objectName: "vote-results-refresh"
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
            visible: root.screenState.errorText.length > 0
            title: "Erreur"
            message: root.screenState.errorText
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: root.screenState.reload()
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            visible: !root.screenState.hasVote
            title: "Chargement"
            message: "Preparation des resultats..."
            tone: OperationFeedbackTone.Pending
            Layout.fillWidth: true
        }
        OperationSectionCard {
            objectName: "vote-results-header"
            visible: root.screenState.hasVote
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 8
                RowLayout {
                    spacing: 10
                    ZorvaneIcon { name: "bar_chart"; size: 28; color: ZorvaneTheme.palette.primary }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            textFormat: Text.PlainText
                            text: root.voteHeader.title || ""
                            font.bold: true
                            font.pixelSize: 18
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label { textFormat: Text.PlainText; text: root.voteHeader.statusLabel || ""; font.bold: true; color: roles.of(root.voteHeader.statusRole) }
                    }
                }
                VoteLocationLabel { text: root.voteHeader.location || ""; Layout.fillWidth: true }
                RowLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    VoteMetric { icon: "payments"; value: root.voteHeader.mode || ""; label: "mode"; Layout.fillWidth: true; Layout.preferredWidth: 1 }
                    VoteMetric { icon: "bolt"; value: root.voteHeader.points || ""; label: "points"; Layout.fillWidth: true; Layout.preferredWidth: 1 }
                    VoteMetric { icon: "speed"; value: root.voteHeader.objective || ""; label: "objectif"; Layout.fillWidth: true; Layout.preferredWidth: 1 }
                }
            }
        }
        OperationStatusBanner {
            visible: root.screenState.hasVote && root.ranking.length === 0
            title: "Aucun candidat valide"
            message: "Les candidats apparaitront ici apres validation par root."
            tone: OperationFeedbackTone.Warning
            Layout.fillWidth: true
        }
        OperationSectionCard {
            objectName: "vote-results-race"
            visible: root.screenState.hasVote && root.ranking.length > 0
            Layout.fillWidth: true
            RowLayout {
                width: parent.width
                spacing: 14
                // The progress rail.
                ColumnLayout {
                    Layout.preferredWidth: 74
                    Layout.alignment: Qt.AlignTop
                    spacing: 8
                    Label {
                        textFormat: Text.PlainText
                        text: root.metric.percent || ""
                        font.bold: true
                        font.pixelSize: 22
                        color: root.metricColor
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Rectangle {
                        id: track
                        width: 18
                        height: 420
                        radius: 9
                        color: ZorvaneTheme.palette.surfaceAlt
                        Layout.alignment: Qt.AlignHCenter
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            radius: parent.radius
                            height: (root.metric.fraction || 0) * parent.height
                            Behavior on height { NumberAnimation { duration: 900; easing.type: Easing.OutCubic } }
                            gradient: Gradient {
                                GradientStop { position: 0.0; color: ZorvaneTheme.palette.success }
                                GradientStop { position: 0.5; color: ZorvaneTheme.palette.accent }
                                GradientStop { position: 1.0; color: root.metricColor }
                            }
                        }
                        Rectangle {
                            width: 22; height: 22; radius: 11
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: parent.height - 22 - Math.max(0, Math.min(386, (root.metric.fraction || 0) * parent.height - 11))
                            color: root.metricColor
                            ZorvaneIcon {
                                anchors.centerIn: parent
                                size: 14
                                color: "white"
                                name: root.metric.kind === "points" ? "bolt" : root.metric.kind === "time" ? "timer" : "local_fire_department"
                            }
                            SequentialAnimation on scale {
                                running: root.screenState.live && root.visible
                                loops: Animation.Infinite
                                NumberAnimation { from: 0.94; to: 1.08; duration: 850 }
                                NumberAnimation { from: 1.08; to: 0.94; duration: 850 }
                            }
                        }
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: root.metric.label || ""
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: root.metric.subtitle || ""
                        font.pixelSize: 11
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 10
                    Rectangle {
                        objectName: "vote-results-mobilization"
                        visible: root.screenState.live
                        radius: 14
                        color: Qt.rgba(ZorvaneTheme.palette.warning.r, ZorvaneTheme.palette.warning.g, ZorvaneTheme.palette.warning.b, 0.12)
                        implicitHeight: mobilization.implicitHeight + 20
                        Layout.fillWidth: true
                        RowLayout {
                            id: mobilization
                            anchors.fill: parent
                            anchors.margins: 10
                            spacing: 8
                            ZorvaneIcon {
                                name: "campaign"
                                color: ZorvaneTheme.palette.warning
                                SequentialAnimation on scale {
                                    running: root.screenState.live && root.visible
                                    loops: Animation.Infinite
                                    NumberAnimation { from: 0.92; to: 1.08; duration: 780 }
                                    NumberAnimation { from: 1.08; to: 0.92; duration: 780 }
                                }
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: root.screenState.mobilization
                                font.bold: true
                                wrapMode: Text.WordWrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                        }
                    }
                    // The leader.
                    Rectangle {
                        visible: root.ranking.length > 0
                        radius: 16
                        color: Qt.rgba(ZorvaneTheme.palette.success.r, ZorvaneTheme.palette.success.g, ZorvaneTheme.palette.success.b, 0.10)
                        implicitHeight: leader.implicitHeight + 24
                        Layout.fillWidth: true
                        RowLayout {
                            id: leader
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 12
                            VoteImage {
                                width: 56; height: 56; radius: 28
                                source: root.ranking.length > 0 ? root.ranking[0].photo : ""
                                placeholderIcon: "emoji_events"
                            }
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                VotePill { text: "En tete"; role: "success" }
                                Label {
                                    textFormat: Text.PlainText
                                    text: root.ranking.length > 0 ? root.ranking[0].name : ""
                                    font.bold: true
                                    elide: Text.ElideRight
                                    color: ZorvaneTheme.palette.textPrimary
                                    Layout.fillWidth: true
                                }
                                Label {
                                    visible: text.length > 0
                                    textFormat: Text.PlainText
                                    text: root.ranking.length > 0 ? root.ranking[0].province : ""
                                    font.pixelSize: 12
                                    color: ZorvaneTheme.palette.textSecondary
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    text: root.ranking.length > 0 ? root.ranking[0].leaderPoints : ""
                                    color: ZorvaneTheme.palette.success
                                    font.bold: true
                                }
                            }
                        }
                    }
                    Repeater {
                        model: root.ranking
                        delegate: OperationSectionCard {
                            required property var modelData
                            objectName: "vote-results-row-" + modelData.rank
                            padding: 12
                            Layout.fillWidth: true
                            ColumnLayout {
                                width: parent.width
                                spacing: 6
                                RowLayout {
                                    spacing: 8
                                    Layout.fillWidth: true
                                    Label { textFormat: Text.PlainText; text: "#" + modelData.rank; font.bold: true; color: ZorvaneTheme.palette.textSecondary }
                                    VoteImage { width: 32; height: 32; radius: 16; source: modelData.photo; placeholderIcon: "person" }
                                    Label {
                                        textFormat: Text.PlainText
                                        text: modelData.name
                                        font.bold: true
                                        elide: Text.ElideRight
                                        color: ZorvaneTheme.palette.textPrimary
                                        Layout.fillWidth: true
                                    }
                                    Label { textFormat: Text.PlainText; text: modelData.points; color: ZorvaneTheme.palette.textPrimary }
                                }
                                RowLayout {
                                    spacing: 8
                                    Label {
                                        visible: modelData.province.length > 0
                                        textFormat: Text.PlainText
                                        text: modelData.province
                                        font.pixelSize: 12
                                        color: ZorvaneTheme.palette.textSecondary
                                    }
                                    VotePill { text: "Valide"; role: "success" }
                                }
                                VoteProgress {
                                    implicitHeight: 9
                                    value: modelData.share
                                    fill: modelData.rank === 1 ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.primary
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
            }
        }
        Item { implicitHeight: 40 }
    }
}
