import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Appearance

// A small label in its accent colour, made readable on the current theme.
Item {
    id: root
    objectName: "root-chip"
    property string label: ""
    property color color: ZorvaneTheme.palette.primary
    readonly property color foreground: RootChrome.readableAccent(root.color, ZorvaneTheme.dark, ZorvaneTheme.palette)

    implicitWidth: text.implicitWidth + 18
    implicitHeight: text.implicitHeight + 10
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(root.foreground.r, root.foreground.g, root.foreground.b, 0.1)
    }

    Label {
        id: text
        objectName: "root-chip-label"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: root.label
        color: root.foreground
        font.pixelSize: 11
        font.weight: Font.Bold
        lineHeight: 1.2
    }
}
