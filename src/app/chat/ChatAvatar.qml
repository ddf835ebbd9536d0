import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A conversation's round avatar: its initial on the primary colour.
Rectangle {
    property string initial: "Z"
    property real size: 42
    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    property bool onPrimary: false
    color: ZorvaneTheme.palette.primary
    border.color: "white"
    border.width: onPrimary ? 2 : 0
    Label {
        anchors.centerIn: parent
        text: parent.initial
        color: "white"
        font.weight: Font.Black
        font.pixelSize: parent.size * 0.42
    }
}
