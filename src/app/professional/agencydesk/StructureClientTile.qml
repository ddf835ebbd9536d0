import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A service point or a fee route of a structure dashboard: the avatar with
// the name's first character ("?" for none), in primary when active, the
// name with a success dot when active, the subtitle and the trailing text.
// `client` holds name, initial, subtitle, active and trailing.
Rectangle {
    id: root
    property var client: ({})
    readonly property bool active: client.active === true

    radius: 14
    color: ZorvaneTheme.palette.surface
    border.width: 1
    border.color: ZorvaneTheme.dark ? Qt.rgba(1, 1, 1, 0.10) : ZorvaneTheme.palette.secondary200
    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 12
        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: root.active ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.secondary400
            Label {
                anchors.centerIn: parent
                text: root.client.initial || "?"
                textFormat: Text.PlainText
                font.bold: true
                color: "white"
            }
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            // The name takes the width it needs, cut only when the row has
            // not that much beside the dot.
            Item {
                id: nameRow
                implicitHeight: nameLabel.implicitHeight
                Layout.fillWidth: true
                Label {
                    id: nameLabel
                    width: Math.min(implicitWidth, Math.max(0, nameRow.width - (root.active ? 14 : 0)))
                    text: root.client.name || ""
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: ZorvaneTheme.palette.textPrimary
                }
                Rectangle {
                    visible: root.active
                    x: nameLabel.width + 6
                    anchors.verticalCenter: nameLabel.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: ZorvaneTheme.palette.success
                }
            }
            Label {
                visible: text.length > 0
                text: root.client.subtitle || ""
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.caption.font
                color: ZorvaneTheme.palette.textSecondary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        Label {
            text: root.client.trailing || ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
        }
    }
}
