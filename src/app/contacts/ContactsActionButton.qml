import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// One of the three buttons that add a contact: filled or outlined.
AbstractButton {
    id: root
    property bool filled: false
    implicitHeight: 48
    implicitWidth: label.implicitWidth + 24
    hoverEnabled: true
    Accessible.name: text
    opacity: enabled ? 1 : 0.5
    background: Rectangle {
        radius: 12
        color: root.filled ? ZorvaneTheme.palette.primary : (root.hovered ? ZorvaneTheme.palette.surfaceAlt : "transparent")
        border.color: root.filled ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.borderStrong
    }
    contentItem: Label {
        id: label
        text: root.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.family: ZorvaneTheme.text.body.font.family
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: root.filled ? ZorvaneTheme.palette.onBrand : ZorvaneTheme.palette.textPrimary
    }
}
