import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// A named Material icon, drawn by its ligature in the family its suffix
// names: "home_rounded" is "home" of the round family, "badge_outlined"
// "badge" of the outlined one, any other name the regular family.
Text {
    id: root
    property string name: ""
    property real size: 20

    text: ZorvaneIconFont.text(name)
    font.family: ZorvaneIconFont.family(name)
    font.pixelSize: size
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: ZorvaneTheme.palette.icon
    Accessible.ignored: true
}
