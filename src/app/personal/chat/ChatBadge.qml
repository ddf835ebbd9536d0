import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// The unread pill of a conversation ("99+" from 100 on).
Rectangle {
    property string text: ""
    visible: text.length > 0
    implicitHeight: 20
    implicitWidth: Math.max(20, count.implicitWidth + 10)
    radius: 10
    color: ZorvaneTheme.palette.danger
    border.color: ZorvaneTheme.palette.surface
    border.width: 1.4
    Label {
        id: count
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: parent.text
        color: "white"
        font.bold: true
        font.pixelSize: 11
    }
}
