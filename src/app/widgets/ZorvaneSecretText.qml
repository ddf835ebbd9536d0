import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A secret or bearer code on screen (a withdrawal ticket's code, a private
// pickup code, an API secret): plain text that no selection can take, so
// it never reaches the clipboard or the X11 primary selection by a drag or
// a Ctrl+C of its own. It takes the focus from the keyboard, and Ctrl+C on
// it asks `copyRequested`, which its owner answers through its copy
// action (SecretClipboard).
//
//     ZorvaneSecretText { caption: "Code du ticket"; text: root.code; onCopyRequested: actions.copy(root.code) }
Label {
    id: control

    // What the code is, for a screen reader (the visible caption).
    property string caption: ""
    signal copyRequested()

    textFormat: Text.PlainText
    color: ZorvaneTheme.palette.textPrimary
    font.family: "monospace"
    font.pixelSize: 20
    font.bold: true
    wrapMode: Text.WrapAnywhere
    activeFocusOnTab: true

    Accessible.role: Accessible.StaticText
    Accessible.name: control.caption.length > 0 ? control.caption + " : " + control.text : control.text
    Accessible.focusable: true

    Keys.onPressed: (event) => {
        if (event.matches(StandardKey.Copy)) {
            control.copyRequested()
            event.accepted = true
        }
    }

    // A click takes the focus, so that Ctrl+C copies it from there.
    TapHandler { onTapped: control.forceActiveFocus(Qt.MouseFocusReason) }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        visible: control.activeFocus
        color: "transparent"
        radius: 4
        border.width: 2
        border.color: ZorvaneTheme.palette.primary
    }
}
