import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A small label on a light tint of its colour.
Rectangle {
    id: root
    property string text: ""
    property color tint: ZorvaneTheme.palette.primary
    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 6
    radius: 8
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.09)
    Label {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.weight: Font.Black
        color: root.tint
    }
}
