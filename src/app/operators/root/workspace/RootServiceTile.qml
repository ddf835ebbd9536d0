import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root

// One wallet service: its icon on a tint of its accent, its label; a tap
// opens the service's screen.
AbstractButton {
    id: root
    property var entry: ({})
    property bool primary: false
    readonly property color accentColor: RootNavigation.accent(entry.color, ZorvaneTheme.dark)
    objectName: "root-" + (primary ? "primary" : "service") + "-" + entry.id
    Accessible.role: Accessible.Button
    Accessible.name: entry.label
    onClicked: WidgetNavigator.push(entry.route)

    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.width: 1
        border.color: ZorvaneTheme.palette.border
    }
    contentItem: ColumnLayout {
        spacing: 8
        Item { Layout.fillHeight: true }
        Rectangle {
            implicitWidth: 38
            implicitHeight: 38
            radius: 12
            color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0.12)
            Layout.alignment: Qt.AlignHCenter
            ZorvaneIcon {
                anchors.centerIn: parent
                name: root.entry.icon
                size: 22
                color: root.accentColor
            }
        }
        Label {
            text: root.entry.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 4
            elide: Text.ElideRight
            lineHeight: 1.2
            font.pixelSize: 12
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.rightMargin: 6
        }
        Item { Layout.fillHeight: true }
    }
}
