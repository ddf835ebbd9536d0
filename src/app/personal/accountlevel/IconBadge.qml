import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// A square tinted with its colour at 12 %, the icon in that colour.
Rectangle {
    id: root
    property string icon: ""
    property color tone: ZorvaneTheme.palette.primary
    property bool compact: false

    implicitWidth: compact ? 36 : 48
    implicitHeight: implicitWidth
    radius: compact ? 10 : 14
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
    ZorvaneIcon {
        anchors.centerIn: parent
        name: root.icon
        size: root.compact ? 20 : 26
        color: root.tone
    }
}
