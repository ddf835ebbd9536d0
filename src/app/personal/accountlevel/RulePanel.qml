import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A section of the account rules page: a header with a tinted icon badge,
// a bold title and a caption, then the section's content.
Rectangle {
    id: root
    property string icon: ""
    property color tone: ZorvaneTheme.palette.primary
    property string title: ""
    property string subtitle: ""
    default property alias content: body.data

    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: ZorvaneTheme.palette.card
    border.color: ZorvaneTheme.palette.border

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            IconBadge { icon: root.icon; tone: root.tone; compact: true }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: root.title
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 15
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Label {
                    text: root.subtitle
                    textFormat: Text.PlainText
                    visible: text.length > 0
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
        }
        ColumnLayout {
            id: body
            spacing: 8
            Layout.fillWidth: true
        }
    }
}
