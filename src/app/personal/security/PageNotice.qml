import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// The page's short notice at the bottom, for a few seconds.
Label {
    objectName: "page-notice"
    visible: text.length > 0
    anchors.bottom: parent.bottom
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottomMargin: 16
    width: Math.min(implicitWidth, parent.width - 32)
    padding: 12
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    color: ZorvaneTheme.palette.surface
    background: Rectangle { color: ZorvaneTheme.palette.textPrimary; radius: 8 }
}
