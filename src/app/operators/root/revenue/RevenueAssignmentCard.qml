import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// One version of an account's assignment.
Rectangle {
    id: root
    property var assignment: ({})
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: ZorvaneTheme.palette.surfaceAlt

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 4
        Label {
            text: root.assignment.title || ""
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Repeater {
            model: [root.assignment.line, root.assignment.status, root.assignment.start, root.assignment.end]
            delegate: Label {
                required property var modelData
                required property int index
                text: modelData || ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: index === 1 ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
                Layout.topMargin: index === 0 || index === 2 ? 8 : 0
                Layout.fillWidth: true
            }
        }
    }
}
