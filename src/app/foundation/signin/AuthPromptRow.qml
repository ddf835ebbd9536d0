import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A rounded box with a question and the action that answers it.
Rectangle {
    id: root
    property string prompt: ""
    property string actionLabel: ""
    signal tapped()

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 28
    radius: 16
    color: Qt.rgba(ZorvaneTheme.palette.surfaceAlt.r, ZorvaneTheme.palette.surfaceAlt.g,
                   ZorvaneTheme.palette.surfaceAlt.b, 0.6)

    RowLayout {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 40)
        spacing: 6
        Label {
            text: root.prompt
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.bodySmall.font
            color: ZorvaneTheme.palette.textSecondary
        }
        Label {
            objectName: "auth-prompt-action"
            text: root.actionLabel
            textFormat: Text.PlainText
            font.family: ZorvaneTheme.text.bodySmall.font.family
            font.pixelSize: ZorvaneTheme.text.bodySmall.font.pixelSize
            font.weight: Font.ExtraBold
            color: ZorvaneTheme.palette.accent
            ZorvaneTile {
                objectName: "auth-prompt-press"
                anchors.fill: parent
                anchors.margins: -6
                radius: 6
                text: root.actionLabel
                onClicked: root.tapped()
            }
        }
    }
}
