import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// The theme toggle of the sign-in pages: the sun that turns the light look
// on in the dark theme, the moon in the light one, from the icon font.
ThemeToggleButton {
    id: control
    contentItem: ZorvaneIcon {
        name: control.darkMode ? "light_mode" : "dark_mode"
        size: 22
        color: ZorvaneTheme.foreground
    }
}
