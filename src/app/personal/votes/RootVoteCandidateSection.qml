import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Votes

// A group of candidates of one status, each with the decisions offered.
RootPanel {
    id: root
    property string icon: "info"
    property string title: ""
    property string subtitle: ""
    property string emptyText: ""
    property var candidates: []
    property bool busy: false
    property bool canApprove: false
    property bool canReject: false
    property bool canRestore: false
    signal decided(var candidate, string status)
    implicitWidth: 240
    implicitHeight: column.implicitHeight + 2 * padding
    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8
        RootVoteSectionTitle {
            icon: root.icon
            title: root.title
            subtitle: root.subtitle
            Layout.fillWidth: true
            Layout.bottomMargin: 4
        }
        Label {
            visible: root.candidates.length === 0
            text: root.emptyText
            textFormat: Text.PlainText
            font.weight: Font.Bold
            color: ZorvaneTheme.palette.textSecondary
        }
        Repeater {
            model: root.candidates
            delegate: RootVoteCandidateTile {
                required property var modelData
                candidate: modelData
                busy: root.busy
                canApprove: root.canApprove
                canReject: root.canReject
                canRestore: root.canRestore
                Layout.fillWidth: true
                onDecided: (status) => root.decided(modelData, status)
            }
        }
    }
}
