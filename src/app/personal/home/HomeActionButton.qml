import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Widgets
import Zorvane.Home

// One quick action of the balance card: an icon in its accent box above a
// label of two lines at most; a Tab stop like every tile.
ZorvaneTile {
    id: root
    property string label: ""
    property string iconName: ""
    property color accentColor: "#99F6E4"
    property real textScale: 1
    signal activated()

    text: label
    radius: 14
    tileColor: "#12443E"
    opacity: enabled ? 1 : 0.6
    padding: 6
    implicitHeight: column.implicitHeight + 16
    onClicked: root.activated()

    contentItem: Item {
        ColumnLayout {
            id: column
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 4
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 42
                implicitHeight: 42
                radius: 12
                color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, root.enabled ? 0.14 : 0.08)
                ZorvaneIcon {
                    anchors.centerIn: parent
                    name: root.iconName
                    size: 24
                    color: root.accentColor
                    opacity: root.enabled ? 1 : 0.5
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.preferredHeight: ActionTileMetrics.labelHeight(root.textScale)
                textFormat: Text.PlainText
                text: root.label
                color: "white"
                opacity: root.enabled ? 1 : 0.5
                font.pixelSize: 12
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
