import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// The user's initials in a circle, where no photo is shown.
Rectangle {
    id: root
    property real size: 72
    property string initials: ""
    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: ZorvaneTheme.palette.primaryContainer
    Label {
        anchors.centerIn: parent
        text: root.initials
        textFormat: Text.PlainText
        font.pixelSize: root.size * 0.36
        font.bold: true
        color: ZorvaneTheme.palette.primary
    }
}
