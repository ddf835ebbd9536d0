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
    // Gone at once when it closes: fading out, it was still drawn under the
    // menu or dialog its control had just opened.
    exit: Transition {}
    contentItem: ZorvaneToolTipLabel { tip: control }
    background: ZorvaneToolTipBackground {}
}
