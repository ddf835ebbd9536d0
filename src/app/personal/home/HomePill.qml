import QtQuick
import QtQuick.Controls

// A small capsule label in its colour.
Rectangle {
    id: root
    property string text: ""
    property color tone: "#1FD18A"
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.18)
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.35)
    Label {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: root.text
        color: "white"
        font.pixelSize: 11
        font.weight: Font.Bold
    }
}
