import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A button of the history pages in the theme's colours: outlined, or filled
// when `primary`.
Button {
    id: root
    property bool primary: false
    property color tone: ZorvaneTheme.palette.primary

    leftPadding: 14
    rightPadding: 14
    opacity: enabled ? 1 : 0.5
    contentItem: Label {
        text: root.text
        font.weight: Font.DemiBold
        color: root.primary ? ZorvaneTheme.palette.onBrand : root.tone
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 38
        radius: 19
        color: root.primary ? root.tone
                            : (root.down ? WidgetStyle.tint(root.tone, 0.16, ZorvaneTheme.palette.surface) : "transparent")
        border.color: root.primary ? root.tone : Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.5)
    }
}
