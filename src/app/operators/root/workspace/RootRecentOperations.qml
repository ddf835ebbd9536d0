import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// The ten latest operations of the dashboard answer.
RootPanel {
    id: root
    property var operations: []
    property string emptyText: ""
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10
        Label {
            text: "Activités récentes"
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.Black
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            objectName: "root-home-recent-empty"
            visible: root.operations.length === 0
            text: root.emptyText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Repeater {
            model: root.operations
            delegate: RowLayout {
                required property var modelData
                spacing: 10
                Layout.fillWidth: true
                ZorvaneIcon {
                    name: "bolt"
                    color: ZorvaneTheme.palette.primary
                    size: 20
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.bold: true
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: modelData.amount
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.ExtraBold
                        color: ZorvaneTheme.palette.accent
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
