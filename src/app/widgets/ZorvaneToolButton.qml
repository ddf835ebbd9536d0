import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvane.Widgets

// The tool button of every icon button, header button and avatar: its
// hover and press shade is a disc of its own, drawn in its place. The style's tool button draws
// that shade as a ripple, which the software renderer (machines without a
// graphics device) puts at the window's top-left corner instead: a grey
// disc left over the page while the button is hovered.
ToolButton {
    id: control
    // Return and Enter press it as Space does.
    Keys.onPressed: (event) => ButtonKeys.pressAsSpace(control, event, true)
    Keys.onReleased: (event) => ButtonKeys.pressAsSpace(control, event, false)
    // A text, where one is given, shown as written (never read as markup);
    // the icon buttons bring their own content.
    contentItem: Label {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.enabled ? control.Material.foreground : control.Material.hintTextColor
    }
    background: Rectangle {
        implicitWidth: control.Material.touchTarget
        implicitHeight: control.Material.touchTarget
        x: (control.width - width) / 2
        y: (control.height - height) / 2
        width: Math.min(control.width, control.height)
        height: width
        radius: width / 2
        color: control.Material.rippleColor
        opacity: !control.enabled ? 0 : control.down ? 1 : control.hovered || control.visualFocus ? 0.6 : 0
    }
}
