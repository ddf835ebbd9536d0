import QtQuick
import QtQuick.Controls.Material
import Zorvane.Theme

// The application's root page: an empty page in the current theme until the
// router shows the first location.
Page {
    id: root
    objectName: "zorvane-root"

    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    Material.background: ZorvaneTheme.background
    Material.foreground: ZorvaneTheme.foreground
    font.family: ZorvaneTheme.fontFamily

    background: Rectangle {
        color: ZorvaneTheme.background
    }
}
