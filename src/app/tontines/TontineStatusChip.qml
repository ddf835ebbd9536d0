import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A status word as a rounded pill in its status colour.
Rectangle {
    id: root
    property string label: ""
    property string role: "info"
    readonly property color tone: ZorvaneTheme.palette[role] !== undefined ? ZorvaneTheme.palette[role]
                                                                           : ZorvaneTheme.palette.info
    implicitWidth: chipText.implicitWidth + 20
    implicitHeight: chipText.implicitHeight + 8
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
    Label {
        id: chipText
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.ExtraBold
        color: root.tone
    }
}
