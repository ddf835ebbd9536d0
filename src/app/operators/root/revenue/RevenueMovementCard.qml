import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One entry of an account's journal.
Rectangle {
    id: root
    property var movement: ({})
    objectName: movement.key || ""
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: ZorvaneTheme.palette.surfaceAlt

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 4
        Flow {
            spacing: 10
            Layout.fillWidth: true
            Label {
                text: root.movement.amount || ""
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.weight: Font.ExtraBold
                color: root.movement.credit ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textPrimary
            }
            Label {
                text: root.movement.direction || ""
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                height: parent.children[0].height
                verticalAlignment: Text.AlignVCenter
            }
        }
        Label {
            text: root.movement.label || ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.topMargin: 8
            Layout.fillWidth: true
        }
        Label {
            text: root.movement.date || ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: root.movement.description || ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        CollapsibleEntry {
            title: "Références du mouvement"
            Layout.fillWidth: true
            Repeater {
                model: root.movement.references || []
                delegate: RevenueFact {
                    required property var modelData
                    label: modelData.label
                    value: modelData.value
                    technicalValue: true
                }
            }
        }
    }
}
