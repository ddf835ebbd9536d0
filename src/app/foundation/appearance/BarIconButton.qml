import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// An icon button of an action bar, named by its tooltip.
ZorvaneToolButton {
    id: root
    property string tip
    property string iconName
    ZorvaneToolTip {
        visible: parent.hovered
        text: tip
    }
    Accessible.name: tip
    contentItem: ZorvaneIcon {
        name: root.iconName
        color: ZorvaneTheme.palette.textPrimary
        opacity: root.enabled ? 1 : 0.4
    }
}
