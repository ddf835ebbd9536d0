import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// One panel of the enterprise revenue screen: a bold title, its text, the
// optional lines (start and end) and its buttons in a row that wraps.
RootPanel {
    id: root
    required property var panel
    signal triggered(string action, string argument)

    objectName: "revenue-panel-" + panel.key
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: root.width - 2 * root.padding
        spacing: 8
        Label {
            visible: text.length > 0
            text: root.panel.title
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 16
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Accessible.role: Accessible.Heading
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: root.panel.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Repeater {
            model: root.panel.rows
            delegate: RowLayout {
                required property var modelData
                spacing: 8
                Layout.fillWidth: true
                Label {
                    text: modelData.start
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: modelData.end
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                }
            }
        }
        Flow {
            visible: root.panel.buttons.length > 0
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.panel.buttons
                delegate: ZorvaneButton {
                    required property var modelData
                    objectName: modelData.key
                    text: modelData.text
                    iconName: modelData.icon
                    variant: ZorvaneButton.Tonal
                    enabled: modelData.enabled
                    onClicked: root.triggered(modelData.action, modelData.argument)
                }
            }
        }
    }
}
