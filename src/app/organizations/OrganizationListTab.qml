import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A list tab of the workspace: a progress ring while the holder loads an
// empty list, the rows, or the inline empty card.
ColumnLayout {
    id: root
    property var rows: []
    property bool loading: false
    property string emptyText: ""
    spacing: 10

    BusyIndicator {
        visible: root.loading && root.rows.length === 0
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    Rectangle {
        visible: !root.loading && root.rows.length === 0
        radius: 12
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
        implicitHeight: emptyLabel.implicitHeight + 32
        Layout.fillWidth: true
        Label {
            id: emptyLabel
            anchors.centerIn: parent
            width: parent.width - 32
            text: root.emptyText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.secondary400
        }
    }
    Repeater {
        model: root.rows
        delegate: OperationSectionCard {
            required property var modelData
            Layout.fillWidth: true
            ColumnLayout {
                width: parent ? parent.width : 0
                spacing: 2
                Label {
                    text: modelData.title
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: modelData.subtitle
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }
    }
}
