import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A status word on a light tint of its palette role.
Rectangle {
    id: root
    property string label: ""
    property string role: "primary"
    readonly property color tone: ZorvaneTheme.palette[role] !== undefined ? ZorvaneTheme.palette[role] : ZorvaneTheme.palette.primary
    radius: 10
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.14)
    implicitWidth: chipText.implicitWidth + 16
    implicitHeight: chipText.implicitHeight + 6
    Label {
        id: chipText
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.bold: true
        color: root.tone
    }
}
