import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A bold figure on a primary tint at 10 %, corners of 8.
Rectangle {
    id: root
    property string text: ""
    radius: 8
    color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.10)
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 8
    Label {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
    }
}
