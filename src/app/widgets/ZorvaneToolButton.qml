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

    // Its tip says what it does before it is pressed. From a press on, the
    // tip is held back while what the press opened (its menu, a dialog) is
    // open, and while the pointer stays on the button: it never shows over
    // the menu, nor behind it. Once the pointer has left with nothing of
    // the press still open, the next hover shows it again. Tips of its own
    // read `tipHeld`; the tip attached to it (`ToolTip.visible: hovered`)
    // is closed whenever it would show while held.
    property bool tipHeld: false
    // The popups open over the window at the press (a closed popup's frame
    // may stay in the overlay, hidden), and whether the pointer has left
    // the button since.
    property var framesBeforePress: []
    property bool leftSincePress: false

    // Whether a popup opened since the press (not a tip) is still open.
    function openedSincePress() {
        const overlay = control.Overlay.overlay
        if (!overlay)
            return false
        const frames = overlay.children
        for (let i = 0; i < frames.length; ++i) {
            const frame = frames[i]
            if (!frame.visible || control.framesBeforePress.indexOf(frame) >= 0)
                continue
            let tip = false
            for (let k = 0; k < frame.children.length && !tip; ++k)
                tip = frame.children[k].tip !== undefined
            if (!tip)
                return true
        }
        return false
    }
    function holdTip() {
        const overlay = control.Overlay.overlay
        const open = []
        for (let i = 0; overlay && i < overlay.children.length; ++i) {
            if (overlay.children[i].visible)
                open.push(overlay.children[i])
        }
        framesBeforePress = open
        leftSincePress = !hovered
        tipHeld = true
        hideHeldTip()
    }
    onPressed: holdTip()
    onHoveredChanged: {
        if (!tipHeld)
            return
        if (!hovered)
            leftSincePress = true
        if (leftSincePress && !openedSincePress()) {
            tipHeld = false
            framesBeforePress = []
        }
    }
    // The attached tip goes at once, without its fading (a tip fading out
    // is still drawn, under the menu the press opened); closed only once
    // its showing is over, or it would show all the same.
    function hideHeldTip() {
        if (!tipHeld || !ToolTip.visible)
            return
        const tip = ToolTip.toolTip
        const fading = tip.exit
        tip.exit = null
        ToolTip.hide()
        tip.exit = fading
    }
    Connections {
        target: control.tipHeld ? control.ToolTip : null
        function onVisibleChanged() {
            if (control.ToolTip.visible)
                Later.invoke(control, "hideHeldTip")
        }
    }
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
    // The keyboard's focus is framed, not only shaded.
    ZorvaneFocusRing {
        anchors.fill: undefined
        anchors.centerIn: parent
        width: Math.min(control.width, control.height) + 2
        height: width
        radius: width / 2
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
