import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Appearance
import Zorvane.Root

// A titled panel of the non-empty entries of a map, as key and value pills.
RootPanel {
    id: root
    objectName: "root-details-section"
    property string title: ""
    property var values: ({})
    // The pills as label and value, in order (the map's entries by default).
    property var entries: RootRecords.detailEntries(values)
    padding: 16
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 12
        Label {
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            font.pixelSize: 16
            font.weight: Font.Black
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.entries
                delegate: Rectangle {
                    id: pill
                    objectName: "root-key-value-pill"
                    required property var modelData
                    width: Math.min(270, Math.max(pillLabel.implicitWidth, pillValue.implicitWidth) + 20)
                    height: pillColumn.implicitHeight + 16
                    radius: 12
                    color: Qt.rgba(ZorvaneTheme.palette.surfaceAlt.r, ZorvaneTheme.palette.surfaceAlt.g,
                                   ZorvaneTheme.palette.surfaceAlt.b, 0.74)
                    Column {
                        id: pillColumn
                        x: 10
                        y: 8
                        width: pill.width - 20
                        spacing: 3
                        Label {
                            id: pillLabel
                            width: parent.width
                            text: pill.modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: ZorvaneTheme.palette.textSecondary
                            font.pixelSize: 10
                            font.weight: Font.Bold
                        }
                        TextEdit {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            id: pillValue
                            // The record's values as the service gave them.
                            property bool technicalValue: true
                            width: parent.width
                            text: pill.modelData.value
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            color: ZorvaneTheme.palette.textPrimary
                            font.pixelSize: 12
                            font.weight: Font.Bold
                        }
                    }
                }
            }
        }
    }
}
