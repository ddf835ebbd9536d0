import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A rounded choice of the statements page: a currency or one end of the
// period, tinted when selected.
Button {
    id: root
    property bool selected: false

    implicitHeight: 40
    leftPadding: 14
    rightPadding: 14
    opacity: enabled ? 1 : 0.5
    Accessible.name: text
    // Its own background has no focus shade: the ring shows the keyboard focus.
    ZorvaneFocusRing { radius: 22 }
    background: Rectangle {
        radius: 20
        color: root.selected ? WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.18, ZorvaneTheme.palette.surface)
                             : ZorvaneTheme.palette.surface
        border.color: root.selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
    }
    contentItem: Label {
        textFormat: Text.PlainText
        text: root.text
        color: root.selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textPrimary
        font.bold: root.selected
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
