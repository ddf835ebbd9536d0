import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One account of the register; it opens only when it may be managed.
Rectangle {
    id: root
    property var tile: ({})
    signal opened()
    objectName: "manage-revenue-account-" + (tile.id || "")
    enabled: tile.enabled === true
    implicitHeight: row.implicitHeight + 24
    radius: 14
    color: ZorvaneTheme.palette.surface
    opacity: enabled ? 1 : 0.75

    function toneColor(tone) {
        return tone === "danger" ? ZorvaneTheme.palette.danger
             : tone === "success" ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textSecondary
    }

    ZorvaneTile {
        anchors.fill: parent
        radius: root.radius
        enabled: root.enabled
        text: (root.tile.label || "") + " " + (root.tile.number || "")
        onClicked: root.opened()
    }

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
            color: ZorvaneTheme.palette.primary50
            Label {
                anchors.centerIn: parent
                text: root.tile.sequence || ""
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.primary
            }
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: root.tile.label || ""
                textFormat: Text.PlainText
                font.bold: true
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                text: root.tile.number || ""
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                text: root.tile.statusLine || ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: root.toneColor(root.tile.tone)
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                text: root.tile.assignment || ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                text: root.tile.counts || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                text: root.tile.pending || ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.warning
                Layout.fillWidth: true
            }
        }
        ZorvaneIcon {
            name: root.tile.issues ? "error" : "chevron_right"
            color: root.tile.issues ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.icon
        }
    }
}
