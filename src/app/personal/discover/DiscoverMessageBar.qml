import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// The page's short message at the bottom, shown while `text` is set.
Rectangle {
    id: root
    property string text: ""
    objectName: "discover-message-bar"
    visible: text.length > 0
    anchors.bottom: parent.bottom
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottomMargin: 16
    width: Math.min(parent.width - 32, 560)
    height: label.implicitHeight + 24
    radius: 8
    color: ZorvaneTheme.palette.textPrimary
    z: 10
    Label {
        id: label
        anchors.fill: parent
        anchors.margins: 12
        textFormat: Text.PlainText
        text: root.text
        color: ZorvaneTheme.palette.surface
        wrapMode: Text.Wrap
    }
}
