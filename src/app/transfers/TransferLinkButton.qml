import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A text button in the primary colour.
Button {
    id: root
    flat: true
    background: Rectangle {
        radius: 10
        color: root.hovered ? Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g,
                                      ZorvaneTheme.palette.primary.b, 0.10) : "transparent"
    }
    contentItem: Label {
        text: root.text
        font.bold: true
        color: root.enabled ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
