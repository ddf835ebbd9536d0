import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A plain page with operation feedback: with a header, the body is wrapped
// in a feedback overlay (notices start 8 px below the header); without one
// the body is used as given.
Page {
    id: root
    property color backgroundColor: ZorvaneTheme.palette.appBackground
    default property alias body: overlay.content
    // The page is the router's current one.
    property bool current: true

    padding: 0
    background: ZorvanePageBackdrop { color: root.backgroundColor }

    // The wheel scrolls the page wherever the pointer is: over the margins
    // beside a narrow column it moves the body's scrolling area too.
    MouseArea {
        objectName: "feedback-scaffold-wheel"
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: (wheel) => {
            const flick = root.scrollingArea(overlay)
            if (!flick || wheel.angleDelta.y === 0) {
                wheel.accepted = false
                return
            }
            const top = flick.originY - flick.topMargin
            const bottom = Math.max(top, flick.originY + flick.contentHeight + flick.bottomMargin - flick.height)
            flick.contentY = Math.max(top, Math.min(bottom, flick.contentY - wheel.angleDelta.y))
        }
    }

    // The body ends above the shell's bottom chrome on the pages that run
    // under it.
    OperationFeedbackOverlay {
        id: overlay
        anchors.fill: parent
        anchors.bottomMargin: WidgetStyle.bottomOverlay
        // The fallback bar keeps the notices' place, above the body.
        anchors.topMargin: messageBar.visible ? messageBar.height + 16 : 0
        showNotices: root.header !== null
        current: root.current
    }

    // The first visible vertical scrolling area of the body, or null.
    function scrollingArea(item) {
        const kids = item.children
        for (let i = 0; i < kids.length; ++i) {
            const kid = kids[i]
            if (!kid.visible)
                continue
            if (kid instanceof Flickable && kid.interactive && kid.contentHeight > kid.height)
                return kid
            const inner = scrollingArea(kid)
            if (inner)
                return inner
        }
        return null
    }

    // The fallback message bar when no feedback host exists: in the
    // notices' place at the top, the body pushed below it, over none of the
    // page's controls.
    Rectangle {
        id: messageBar
        objectName: "transient-message-bar"
        property string text: ""
        visible: text.length > 0
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 8
        width: Math.min(parent.width - 32, 560)
        height: barText.implicitHeight + 24
        radius: 8
        color: ZorvaneTheme.palette.textPrimary
        Label {
            id: barText
            anchors.fill: parent
            anchors.margins: 12
            textFormat: Text.PlainText
            text: messageBar.text
            color: ZorvaneTheme.palette.surface
            wrapMode: Text.Wrap
        }
        Timer { id: barTimer; interval: 4000; onTriggered: messageBar.text = "" }
    }
    Connections {
        target: OperationFeedbackScope
        function onTransientMessageRequested(message) {
            if (!root.current)
                return
            messageBar.text = message
            barTimer.restart()
        }
        function onTransientMessageHidden() {
            barTimer.stop()
            messageBar.text = ""
        }
    }
}
