import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One line of a goal's movements or runs: an icon, a title, a subtitle of
// several lines.
Rectangle {
    id: root
    property string icon: "info"
    property color iconColor: ZorvaneTheme.palette.primary
    property string title: ""
    property string subtitle: ""

    radius: 14
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        ZorvaneIcon { name: root.icon; color: root.iconColor; Layout.alignment: Qt.AlignTop }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: root.title
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                text: root.subtitle
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WrapAnywhere
                Layout.fillWidth: true
            }
        }
    }
}
