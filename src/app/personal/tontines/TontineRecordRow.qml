import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// A proof, a loan instalment or a vote: its icon in its tint, two lines and
// its status chip or size text.
OperationSectionCard {
    id: root
    property string iconName: ""
    property color tint: ZorvaneTheme.palette.info
    property string title: ""
    property string line: ""
    property string status: ""
    property string sideText: ""
    // The "Ouvrir" button, for a proof.
    property bool openable: false
    signal openRequested()
    RowLayout {
        width: parent ? parent.width : 0
        spacing: 10
        ZorvaneIcon { name: root.iconName; color: root.tint }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: root.title
                textFormat: Text.PlainText
                font.bold: true
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                text: root.line
                textFormat: Text.PlainText
                font.pixelSize: 12
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
        Label {
            visible: root.sideText.length > 0
            text: root.sideText
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
        }
        TontineStatusChip { visible: root.status.length > 0; status: root.status }
        TontineRowAction {
            objectName: "tontine-attachment-open"
            visible: root.openable
            label: "Ouvrir"
            iconName: "open_in_new"
            onClicked: root.openRequested()
        }
    }
}
