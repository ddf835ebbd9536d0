import QtQuick
import QtQuick.Controls

// A hover tip whose text is shown as written, on the theme's card. The
// attached `ToolTip.text` shares one tip per window that the shell dresses
// the same way (ZorvaneToolTipLabel, ZorvaneToolTipBackground); a tip of
// its own is this one, a child of what it explains:
//
//     ZorvaneToolTip { visible: parent.hovered; text: "Retirer " + modelData.label }
ToolTip {
    id: control
    contentItem: ZorvaneToolTipLabel { tip: control }
    background: ZorvaneToolTipBackground {}
}
