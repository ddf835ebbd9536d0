import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// The effective status of a vote, in its colour.
Rectangle {
    id: root
    property string label: ""
    property string role: "accent"
    readonly property color tone: ZorvaneTheme.palette[role] !== undefined ? ZorvaneTheme.palette[role] : ZorvaneTheme.palette.accent
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.3)
    implicitWidth: pill.implicitWidth + 18
    implicitHeight: pill.implicitHeight + 8
    Label {
        id: pill
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.Black
        color: root.tone
    }
}
