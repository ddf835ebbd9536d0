import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The light/dark toggle of the page headers.
ZorvaneToolButton {
    id: root
    objectName: "theme-toggle"
    contentItem: ZorvaneIcon { name: ZorvaneTheme.dark ? "light_mode" : "dark_mode"; color: ZorvaneTheme.palette.icon }
    ToolTip.visible: hovered
    ToolTip.text: ZorvaneTheme.dark ? "Mode clair" : "Mode sombre"
    Accessible.name: ToolTip.text
    onClicked: ThemeProvider.toggle()
}
