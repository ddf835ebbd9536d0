import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A short notice at the foot of the page, the text on a colour role; it
// closes by itself.
Popup {
    id: notice
    objectName: "supervision-notice"
    property string text: ""
    property string role: "success"

    function show(message, colourRole) {
        notice.text = message
        notice.role = colourRole
        notice.open()
        timer.restart()
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    width: parent ? Math.min(parent.width - 32, 520) : 320
    padding: 14
    closePolicy: Popup.CloseOnEscape
    enter: Transition {}
    exit: Transition {}
    background: Rectangle {
        radius: 12
        color: ZorvaneTheme.palette[notice.role] !== undefined ? ZorvaneTheme.palette[notice.role] : ZorvaneTheme.palette.primary
    }
    contentItem: Label {
        objectName: "supervision-notice-text"
        textFormat: Text.PlainText
        text: notice.text
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.onBrand
    }
    Timer {
        id: timer
        interval: 4000
        onTriggered: notice.close()
    }
}
