import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A small status label on its tone.
Rectangle {
    id: root
    property string text: ""
    property bool warning: false
    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: warning ? ZorvaneTheme.palette.warning50 : ZorvaneTheme.palette.surfaceAlt
    border.color: warning ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.border
    Label {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: root.warning ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.textPrimary
    }
}
