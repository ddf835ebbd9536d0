import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The listing policy of the airtime cash points: its mode line in bold, then
// the lines its state chose (with or without the details).
OperationSectionCard {
    id: root
    property var lines: []

    ColumnLayout {
        width: parent ? parent.width : implicitWidth
        spacing: 6
        Repeater {
            model: root.lines
            Label {
                required property string modelData
                required property int index
                text: modelData
                textFormat: Text.PlainText
                font.bold: index === 0
                wrapMode: Text.WordWrap
                color: index === 0 ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
    }
}
