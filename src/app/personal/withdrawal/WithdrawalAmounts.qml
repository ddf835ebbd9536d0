import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// The amounts of a withdrawal quote or ticket: one line per amount, the
// reserved total in heavy weight under a divider.
ColumnLayout {
    id: root
    // Rows from the state: label, value, emphasised, divider.
    property var rows: []
    spacing: 6

    Repeater {
        model: root.rows
        delegate: Item {
            id: line
            required property var modelData
            Layout.fillWidth: true
            implicitHeight: modelData.divider ? 9 : flow.implicitHeight
            Rectangle {
                visible: line.modelData.divider
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                color: ZorvaneTheme.palette.border
            }
            Flow {
                id: flow
                visible: !line.modelData.divider
                width: parent.width
                spacing: 8
                Label {
                    id: label
                    textFormat: Text.PlainText
                    text: line.modelData.label
                    color: ZorvaneTheme.palette.textSecondary
                    width: Math.min(implicitWidth, flow.width)
                    wrapMode: Text.WordWrap
                }
                Item {
                    height: 1
                    width: Math.max(0, flow.width - label.width - value.width - 16)
                }
                Label {
                    id: value
                    textFormat: Text.PlainText
                    text: line.modelData.value
                    color: ZorvaneTheme.palette.textPrimary
                    font.weight: line.modelData.emphasised ? Font.Black : Font.DemiBold
                    font.pixelSize: line.modelData.emphasised ? 16 : 14
                }
            }
        }
    }
}
