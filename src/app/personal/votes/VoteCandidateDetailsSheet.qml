import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A candidate's public profile, with the ballot button when voting is open.
BottomSheet {
    id: root
    property var details: ({})
    property bool canVote: false
    signal vote(string candidateId)
    heading: details.name || "Candidat"
    maxHeightRatio: 0.84

    ColumnLayout {
        width: parent.width - 40
        x: 20
        spacing: 10
        VoteImage {
            Layout.fillWidth: true
            implicitHeight: width * 3 / 4
            radius: 14
            source: root.details.photo || ""
            placeholderIcon: "person"
        }
        Flow {
            spacing: 6
            Layout.fillWidth: true
            Repeater {
                model: root.details.pills || []
                delegate: VoteChip { required property string modelData; icon: "label"; text: modelData }
            }
        }
        Repeater {
            model: root.details.lines || []
            delegate: RowLayout {
                required property var modelData
                spacing: 10
                Layout.fillWidth: true
                ZorvaneIcon {
                    name: modelData.icon
                    size: 18
                    color: ZorvaneTheme.palette.icon
                    Layout.alignment: modelData.multi ? Qt.AlignTop : Qt.AlignVCenter
                }
                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true
                    Label { textFormat: Text.PlainText; text: modelData.label; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
                    Label {
                        textFormat: Text.PlainText
                        text: modelData.value
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                }
            }
        }
        OperationPrimaryButton {
            visible: root.canVote
            label: "Voter pour ce candidat"
            iconName: "how_to_vote"
            Layout.fillWidth: true
            onClicked: {
                const id = root.details.candidateId
                root.close()
                root.vote(id)
            }
        }
        Item { implicitHeight: 8 }
    }
}
