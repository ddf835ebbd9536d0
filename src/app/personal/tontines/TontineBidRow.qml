import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// One bid: who offers it for which cycle, the amount and its status, and
// "Attribuer" for a manager when the page gives the award action.
RowLayout {
    id: root
    property var bid: ({})
    property bool viewerManages: false
    property bool canAward: false
    signal awardRequested()
    spacing: 10
    ZorvaneIcon { name: "gavel"; color: ZorvaneTheme.palette.warning }
    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true
        Label {
            text: TontineFormat.bidTitle(root.bid)
            textFormat: Text.PlainText
            font.bold: true
            elide: Text.ElideRight
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            text: TontineFormat.bidLine(root.bid)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
    ZorvaneButton {
        objectName: "tontine-bid-award"
        visible: root.viewerManages && root.canAward
        variant: ZorvaneButton.Text
        text: "Attribuer"
        iconName: "verified"
        onClicked: root.awardRequested()
    }
}
