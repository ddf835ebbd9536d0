import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One inbox entry: the type's icon in its colour, the title, the message,
// the date and "Supprimer"; a tap elsewhere opens what it concerns.
ZorvaneItemDelegate {
    id: root
    objectName: "notification-tile"
    property var tile: ({})
    signal tapped()
    signal deleteRequested()

    readonly property color typeColor: ZorvaneTheme.palette[tile.colorRole || "info"]
    padding: 10
    onClicked: root.tapped()
    background: Rectangle {
        radius: 14
        color: root.tile.read ? Qt.rgba(ZorvaneTheme.palette.surfaceAlt.r, ZorvaneTheme.palette.surfaceAlt.g, ZorvaneTheme.palette.surfaceAlt.b, 0.58) : Qt.rgba(root.typeColor.r, root.typeColor.g, root.typeColor.b, 0.10)
    }
    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Layout.alignment: Qt.AlignTop
            radius: 10
            color: Qt.rgba(root.typeColor.r, root.typeColor.g, root.typeColor.b, 0.14)
            ZorvaneIcon {
                anchors.centerIn: parent
                name: root.tile.icon || "notifications"
                color: root.typeColor
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                text: root.tile.title || ""
                textFormat: Text.PlainText
                font.bold: true
                maximumLineCount: 2
                elide: Text.ElideRight
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                text: root.tile.message || ""
                textFormat: Text.PlainText
                maximumLineCount: 3
                elide: Text.ElideRight
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                text: root.tile.date || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
            }
        }
        ZorvaneIconButton {
            objectName: "notification-delete"
            Layout.alignment: Qt.AlignTop
            iconName: "delete_outline"
            toolTipText: "Supprimer"
            onClicked: root.deleteRequested()
        }
    }
}
