import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A hover tip whose text is shown as written. The attached `ToolTip.text`
// is drawn by the style's label, which reads markup, so a tip built from a
// name or a label of the service is this one, a child of what it explains:
//
//     ZorvaneToolTip { visible: parent.hovered; text: "Retirer " + modelData.label }
ToolTip {
    id: control
    contentItem: Label {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        wrapMode: Text.Wrap
        color: control.Material.foreground
    }
}
