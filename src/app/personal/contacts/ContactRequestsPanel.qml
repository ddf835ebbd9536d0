import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The pending contact requests, each with its refuse and accept buttons.
Rectangle {
    id: root
    property var requests: []
    signal decided(int index, bool accept)

    implicitHeight: column.implicitHeight + 28
    radius: 18
    color: ZorvaneTheme.palette.warning50

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: root.width - 28
        spacing: 10
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneIcon { name: "mail"; color: ZorvaneTheme.palette.warning }
            Label {
                text: "Demandes de contact"
                font: ZorvaneTheme.text.subtitle.font
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                objectName: "contact-requests-count"
                textFormat: Text.PlainText
                text: String(root.requests.length)
                font: ZorvaneTheme.text.subtitle.font
                color: ZorvaneTheme.palette.textPrimary
            }
        }
        Repeater {
            model: root.requests
            delegate: RowLayout {
                id: tile
                required property var modelData
                required property int index
                spacing: 10
                Layout.fillWidth: true
                ZorvaneIcon { name: "person_add"; color: ZorvaneTheme.palette.warning }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: tile.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: ZorvaneTheme.text.body.font
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: tile.modelData.note.length > 0
                        text: tile.modelData.note
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: ZorvaneTheme.text.bodySmall.font
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
                ContactIconAction {
                    objectName: "contact-request-refuse"
                    iconName: "close"
                    tint: ZorvaneTheme.palette.danger
                    tooltip: "Refuser"
                    onClicked: root.decided(tile.index, false)
                }
                ContactIconAction {
                    objectName: "contact-request-accept"
                    iconName: "check"
                    tint: ZorvaneTheme.palette.success
                    tooltip: "Accepter"
                    onClicked: root.decided(tile.index, true)
                }
            }
        }
    }
}
