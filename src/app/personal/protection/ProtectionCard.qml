import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// A numbered step of the phone protection page.
Rectangle {
    id: root
    property string title: ""
    property string text: ""
    default property alias actions: actionColumn.data

    radius: 16
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    Layout.fillWidth: true
    implicitHeight: cardColumn.implicitHeight + 32

    ColumnLayout {
        id: cardColumn
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 10
        Label {
            text: root.title
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            text: root.text
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ColumnLayout {
            id: actionColumn
            spacing: 8
            Layout.fillWidth: true
        }
    }
}
