import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Appearance

// One card of the legal space: the title in bold with an optional control
// at its end, then its lines, then what the card holds.
RootPanel {
    id: root
    property string title: ""
    property var lines: []
    property Component trailing: null
    default property alias cardContent: extra.data

    ColumnLayout {
        width: parent.width
        spacing: 6
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Label {
                text: root.title
                textFormat: Text.PlainText
                font.bold: true
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Loader {
                active: root.trailing !== null
                sourceComponent: root.trailing
            }
        }
        Repeater {
            model: root.lines
            delegate: Label {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
        ColumnLayout {
            id: extra
            spacing: 4
            Layout.fillWidth: true
        }
    }
}
