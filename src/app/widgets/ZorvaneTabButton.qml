import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Zorvane.Theme
import Zorvane.Widgets

// A tab of a page's TabBar: its label as written (the style's forced
// capitals off); when the tabs share a narrow window a long label takes a
// second line and a smaller size before it is cut. Its press shade is the
// tab's own rectangle (see ZorvaneItemDelegate: the style's circle costs a
// software-rendered window an image per tab).
TabButton {
    id: root
    font.capitalization: Font.MixedCase
    Accessible.name: text
    // The keyboard's tab is framed.
    ZorvaneFocusRing { control: root; radius: 4; anchors.margins: 1 }
    // Return and Enter press it as Space does.
    Keys.onPressed: (event) => ButtonKeys.pressAsSpace(root, event, true)
    Keys.onReleased: (event) => ButtonKeys.pressAsSpace(root, event, false)
    font.pixelSize: 14
    font.weight: Font.DemiBold
    contentItem: Label {
        textFormat: Text.PlainText
        text: root.text
        font: root.font
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        fontSizeMode: Text.Fit
        minimumPixelSize: 11
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: !root.enabled ? root.Material.hintTextColor
             : root.down || root.checked ? root.Material.accentColor : root.Material.foreground
    }

    background: Ripple {
        implicitHeight: root.Material.touchTarget
        clipRadius: 1
        pressed: root.pressed
        anchor: root
        active: root.enabled && (root.down || root.visualFocus || root.hovered)
        color: root.Material.rippleColor
    }
}
