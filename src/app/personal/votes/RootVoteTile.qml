import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Votes

// One vote of the list; the whole panel opens its detail.
RootPanel {
    id: root
    property var tile: ({})
    property int index_: 0
    signal tapped()
    signal financeAsked(string voteId)
    implicitWidth: 240
    implicitHeight: column.implicitHeight + 2 * padding

    ZorvaneTile {
        anchors.fill: parent
        radius: 12
        text: root.tile.title || ""
        onClicked: root.tapped()
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.tile.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 16
                font.weight: Font.ExtraBold
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneIcon { name: "chevron_right"; size: 20; color: ZorvaneTheme.palette.textSecondary }
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            RootVoteStatusPill { label: root.tile.statusLabel || ""; role: root.tile.statusRole || "accent" }
            Label {
                text: root.tile.startLine || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
                height: 22
                verticalAlignment: Text.AlignVCenter
            }
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.tile.chips || []
                delegate: RootVoteChip {
                    required property var modelData
                    icon: modelData.icon
                    text: modelData.text
                }
            }
        }
        RootVoteProgressBar {
            value: root.tile.progress || 0
            fill: root.tile.progressRole === "success" ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.primary
            Layout.fillWidth: true
        }
        Label {
            text: root.tile.pointsLine || ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "root-vote-finance-" + root.index_
            visible: root.tile.finance === true
            text: "Comptabilité"
            iconName: "receipt_long"
            variant: ZorvaneButton.Outlined
            onClicked: root.financeAsked(root.tile.voteId)
        }
    }
}
