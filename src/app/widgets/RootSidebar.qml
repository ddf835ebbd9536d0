import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The root workspace's left sidebar on wide windows.
Rectangle {
    id: root
    objectName: "root-desktop-sidebar"
    property var destinations: []
    property int selectedIndex: 0
    signal selected(int index)

    width: 214
    color: ZorvaneTheme.palette.surface
    Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: ZorvaneTheme.palette.border }

    ListView {
        anchors.fill: parent
        anchors.margins: 12
        clip: true
        spacing: 2
        model: root.destinations
        header: Column {
            width: ListView.view ? ListView.view.width : 190
            bottomPadding: 12
            Label { text: "ESPACE ROOT"; font.pixelSize: 13; font.bold: true; font.letterSpacing: 1.2; color: ZorvaneTheme.palette.primary }
            Label { text: "Supervision Zorvane"; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
        }
        delegate: ZorvaneItemDelegate {
            id: row
            required property var modelData
            required property int index
            objectName: "root-sidebar-entry-" + index
            width: ListView.view.width
            highlighted: index === root.selectedIndex
            Accessible.name: modelData.label
            background: Rectangle {
                radius: 10
                color: row.highlighted ? WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.18, ZorvaneTheme.palette.surface) : "transparent"
            }
            contentItem: RowLayout {
                spacing: 10
                ZorvaneIcon { name: row.modelData.icon; color: row.highlighted ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.icon; size: 18 }
                Label {
                    textFormat: Text.PlainText
                    text: row.modelData.label
                    color: row.highlighted ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textPrimary
                    font.bold: row.highlighted
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            onClicked: root.selected(index)
        }
    }
}
