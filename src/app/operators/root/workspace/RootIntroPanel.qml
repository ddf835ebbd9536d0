import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// The head panel of a control-center page: a tinted icon, a title, a text
// and an optional chip.
RootPanel {
    id: root
    objectName: "root-intro-panel"
    property string iconName: "grid_view"
    property color color: ZorvaneTheme.palette.primary
    property string title: ""
    property string text: ""
    property string chip: ""
    property color chipColor: ZorvaneTheme.palette.primary
    padding: 16
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            Rectangle {
                implicitWidth: 34
                implicitHeight: 34
                radius: 10
                color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.1)
                ZorvaneIcon { anchors.centerIn: parent; name: root.iconName; color: root.color; size: 19 }
            }
            Label {
                objectName: "root-intro-title"
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                font.pixelSize: 18
                font.weight: Font.ExtraBold
                Layout.fillWidth: true
            }
        }
        Label {
            objectName: "root-intro-text"
            visible: text.length > 0
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.4
            color: ZorvaneTheme.palette.textSecondary
            font.pixelSize: 13
            Layout.fillWidth: true
        }
        RootChip {
            visible: root.chip.length > 0
            label: root.chip
            color: root.chipColor
            Layout.topMargin: 2
        }
    }
}
