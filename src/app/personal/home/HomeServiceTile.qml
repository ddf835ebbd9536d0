import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Home

// One service tile: the glyph in white on its colour, the label below; a
// Tab stop like every tile.
ZorvaneTile {
    id: root
    property var entry: ({})
    property int position: 0
    property real textScale: 1
    signal activated(string route)

    text: entry.label || ""
    radius: 16
    tileColor: ZorvaneTheme.dark ? "#30204F" : "white"
    borderColor: ZorvaneTheme.palette.border
    padding: 6
    implicitHeight: column.implicitHeight + 20
    opacity: 0
    scale: 0.92
    onClicked: root.activated(root.entry.route)

    ParallelAnimation {
        id: entrance
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 220 }
        NumberAnimation { target: root; property: "scale"; to: 1; duration: 220; easing.type: Easing.OutBack }
    }
    Timer {
        interval: 50 * root.position + 1
        running: true
        onTriggered: entrance.start()
    }

    contentItem: Item {
        ColumnLayout {
            id: column
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 6
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 52
                implicitHeight: 52
                radius: 16
                color: root.entry.color || ZorvaneTheme.palette.primary
                ZorvaneIcon {
                    anchors.centerIn: parent
                    name: root.entry.icon || ""
                    size: 32
                    color: "white"
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.preferredHeight: ActionTileMetrics.labelHeight(root.textScale)
                textFormat: Text.PlainText
                text: root.entry.label || ""
                color: ZorvaneTheme.palette.textPrimary
                font.pixelSize: 12
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignTop
                // Whole words only: a word longer than the tile ("Réservations")
                // makes the label smaller rather than being split.
                wrapMode: Text.WordWrap
                fontSizeMode: Text.Fit
                minimumPixelSize: 9
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
