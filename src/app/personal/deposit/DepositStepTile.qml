import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One step of the deposit road: a tinted icon tile, a bold title and a line.
OperationSectionCard {
    id: root
    property string iconName: ""
    property string title: ""
    property string text: ""
    property color tone: ZorvaneTheme.palette.primary
    // When the tile fades in after the page opens, in milliseconds.
    property int entranceDelay: 0

    opacity: 0
    SequentialAnimation on opacity {
        running: true
        PauseAnimation { duration: root.entranceDelay }
        NumberAnimation { to: 1; duration: 320; easing.type: Easing.OutCubic }
    }

    RowLayout {
        width: parent.width
        spacing: 14
        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 12
            color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.10)
            Layout.alignment: Qt.AlignTop
            ZorvaneIcon { anchors.centerIn: parent; name: root.iconName; color: root.tone; size: 22 }
        }
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Label {
                textFormat: Text.PlainText
                text: root.title
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                text: root.text
                font: ZorvaneTheme.text.bodySmall.font
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
}
