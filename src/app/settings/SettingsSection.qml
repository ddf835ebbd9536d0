import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// A titled group of settings rows with an optional supporting line.
Rectangle {
    id: root
    property string title: ""
    property string subtitle: ""
    default property alias rows: rowsColumn.data

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    Layout.fillWidth: true

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8
        Label {
            text: root.title
            font.pixelSize: 16
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: root.subtitle
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ColumnLayout {
            id: rowsColumn
            spacing: 4
            Layout.fillWidth: true
        }
    }
}
