import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// The short floating message of a revenue page.
Rectangle {
    id: root
    property string text: ""
    objectName: "revenue-notice"
    visible: text.length > 0
    parent: Overlay.overlay
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 24
    width: Math.min((parent ? parent.width : 400) - 32, label.implicitWidth + 32)
    height: label.implicitHeight + 24
    radius: 12
    color: ZorvaneTheme.palette.textPrimary
    z: 10
    Label {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, (root.parent ? root.parent.width : 400) - 64)
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.surface
    }
}
