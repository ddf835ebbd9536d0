import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// An information icon and a caption, both in the line's colour.
Item {
    id: root
    property color tone: ZorvaneTheme.palette.primary
    property string text: ""
    implicitWidth: 240
    implicitHeight: Math.max(icon.height, caption.implicitHeight) + 6

    ZorvaneIcon { id: icon; name: "info"; size: 16; color: root.tone }
    Label {
        id: caption
        x: icon.width + 8
        width: Math.max(40, root.width - x)
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: root.tone
        wrapMode: Text.WordWrap
    }
}
