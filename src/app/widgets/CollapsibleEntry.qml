import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A title (and subtitle) with an arrow; the content shows when expanded.
// `external` leaves the open state to the caller (onToggled).
ColumnLayout {
    id: root
    property string title: ""
    property string subtitle: ""
    property bool expanded: false
    property bool external: false
    default property alias content: body.data
    signal toggled()
    spacing: 6

    Rectangle {
        implicitHeight: head.implicitHeight + 16
        radius: 10
        color: ZorvaneTheme.palette.surfaceAlt
        opacity: root.enabled ? 1 : 0.6
        Layout.fillWidth: true
        RowLayout {
            id: head
            x: 12
            y: 8
            width: parent.width - 24
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: root.title
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 14
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Label {
                    text: root.subtitle
                    textFormat: Text.PlainText
                    visible: text.length > 0
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
            ZorvaneIcon { name: root.expanded ? "expand_less" : "expand_more"; color: ZorvaneTheme.palette.icon }
        }
        ZorvaneTile {
            objectName: "collapsible-entry-head"
            anchors.fill: parent
            radius: parent.radius
            enabled: root.enabled
            text: root.title
            Accessible.description: root.expanded ? "Développé" : "Réduit"
            onClicked: {
                if (!root.external)
                    root.expanded = !root.expanded
                root.toggled()
            }
        }
    }
    ColumnLayout {
        id: body
        visible: root.expanded
        spacing: 6
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
    }
}
