import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvane.Theme

// The light/dark theme toggle shown in page headers.
ToolButton {
    id: control
    objectName: "theme-toggle-button"

    readonly property bool darkMode: ThemeProvider.dark
    readonly property string hint: ToolTip.text

    // Outlined sun in dark mode (the light look it turns on), moon in light mode.
    text: darkMode ? "\u263C" : "\u263D"
    implicitWidth: 40
    implicitHeight: 40
    padding: 0

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        color: ZorvaneTheme.foreground
        font.family: "DejaVu Sans"
        font.pixelSize: 22
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    // Its shade a disc of its own, in its place (as the widgets'
    // ZorvaneToolButton, which this module cannot reach): the style's
    // ripple is drawn at the window's top-left corner by the software
    // renderer.
    background: Rectangle {
        x: (control.width - width) / 2
        y: (control.height - height) / 2
        width: Math.min(control.width, control.height)
        height: width
        radius: width / 2
        color: control.Material.rippleColor
        opacity: !control.enabled ? 0 : control.down ? 1 : control.hovered || control.visualFocus ? 0.6 : 0
    }

    Accessible.name: hint
    Accessible.description: darkMode ? "Thème sombre" : "Thème clair"
    ToolTip.visible: hovered && !failureNotice.visible
    // The program's own words: the attached tip reads markup.
    ToolTip.text: darkMode ? "Activer le thème clair" : "Activer le thème sombre"

    onClicked: {
        if (!ThemeProvider.toggle())
            failureNotice.open()
    }

    // Drawn as every tip of the program (the widgets' ZorvaneToolTip, which
    // this module cannot reach): the theme's card, the text as written.
    ToolTip {
        id: failureNotice
        objectName: "theme-toggle-failure"
        text: "Le thème est appliqué, mais n’a pas pu être mémorisé."
        timeout: 4000
        contentItem: Label {
            text: failureNotice.text
            textFormat: Text.PlainText
            font: failureNotice.font
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
        }
        background: Rectangle {
            radius: 8
            color: ZorvaneTheme.palette.surfaceAlt
            border.color: ZorvaneTheme.palette.borderStrong
        }
    }
}
