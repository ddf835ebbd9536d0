import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A modal sheet from the bottom edge with a drag handle and a heading.
Drawer {
    id: root
    property string heading: ""
    property real maxHeightRatio: 0.65
    default property alias entries: list.data
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.heading }
    // What scrolls with the sheet: an item placed there by hand (a close
    // button at its top) goes with the fields instead of floating over them.
    readonly property Item scrollContent: flick.contentItem

    edge: Qt.BottomEdge
    modal: true
    // The keyboard goes into the sheet; Tab walks its entries.
    focus: true
    width: parent ? parent.width : 400
    height: Math.min(column.implicitHeight + 16, (parent ? parent.height : 700) * maxHeightRatio)
    background: Rectangle {
        color: ZorvaneTheme.palette.surface
        radius: 20
        Rectangle { width: parent.width; height: parent.radius; anchors.bottom: parent.bottom; color: parent.color }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true
        interactive: contentHeight > height
        Column {
            id: column
            width: parent.width
            topPadding: 10
            bottomPadding: 16
            spacing: 4
            Rectangle {
                objectName: "sheet-drag-handle"
                width: 40
                height: 4
                radius: 2
                color: ZorvaneTheme.palette.borderStrong
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Label {
                textFormat: Text.PlainText
                text: root.heading
                font.pixelSize: 16
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                leftPadding: 20
                topPadding: 8
                bottomPadding: 8
                Accessible.role: Accessible.Heading
            }
            Column {
                id: list
                width: parent.width
            }
        }
    }
}
