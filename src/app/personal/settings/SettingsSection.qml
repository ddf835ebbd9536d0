import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A titled card of settings rows: the heading (with its explanation behind
// an information button when there is one), then the rows one under the
// other in a rounded card, a thin divider before every row but the first.
ColumnLayout {
    id: root
    property string title: ""
    property string subtitle: ""
    default property alias rows: rowsColumn.data
    // The rows that take space, in order (the dividers go between them).
    readonly property var shownRows: {
        const shown = []
        for (let i = 0; i < rowsColumn.children.length; ++i) {
            const child = rowsColumn.children[i]
            if (child.visible && child.height > 0)
                shown.push(child)
        }
        return shown
    }

    spacing: 12
    Layout.fillWidth: true

    InfoSectionHeading {
        id: heading
        // Follows the wrapped title's height (the layout may keep a stale one).
        Layout.preferredHeight: heading.implicitHeight
        title: root.title
        text: root.subtitle
        textStyle: "h3"
        colorRole: "textPrimary"
    }

    Rectangle {
        id: card
        objectName: "settings-section-card"
        Layout.fillWidth: true
        implicitHeight: rowsColumn.implicitHeight
        radius: 18
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
        clip: true

        ColumnLayout {
            id: rowsColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            // One pixel between rows holds the divider.
            spacing: 1
        }
        Repeater {
            model: Math.max(0, root.shownRows.length - 1)
            delegate: Rectangle {
                required property int index
                objectName: "settings-divider"
                x: 16
                width: card.width - 32
                height: 1
                y: root.shownRows[index + 1].y - 1
                color: ZorvaneTheme.palette.border
            }
        }
    }
    // With the spacing above it, 24 of free space under the section.
    Item { implicitHeight: 12 }
}
