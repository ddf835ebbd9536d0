import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers

// A picture read from the service (a capture, a scanned document), decoded
// within a bound of pixels, in a viewer of at most 720 × 760 kept 18 from
// the window's edges: shown whole at its own proportions, never blown up
// past its own size until the person asks (the zoom buttons, Ctrl and the
// wheel, a pinch); the wheel alone moves an enlarged picture.
Dialog {
    id: capture
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: capture; name: capture.heading }
    focus: true
    // The objects' names start with it (the viewer, its image, close, error).
    property string namePrefix: "admin-picture"
    property string heading: ""
    property string closeTip: "Fermer"
    property bool shown: false
    property bool loading: false
    property bool failed: false
    property string failedTitle: "Image indisponible"
    property string failedMessage: ""
    property var image
    signal closeRequested()

    objectName: namePrefix + "-viewer"
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    PopupFollower { popup: capture; shown: capture.shown }
    onClosed: capture.closeRequested()
    onAboutToShow: viewport.reset()
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    // Its heading is the plain label below: no title bar of the style's.
    header: null
    enter: Transition {}
    exit: Transition {}
    width: parent ? Math.min(720, parent.width - 36) : 720
    height: parent ? Math.min(760, parent.height - 36) : 760
    padding: 16
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.appBackground
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
    }
    contentItem: ColumnLayout {
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: capture.heading
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ZorvaneIconButton {
                objectName: capture.namePrefix + "-zoom-out"
                visible: !capture.loading && !capture.failed
                enabled: viewport.zoom > 1
                iconName: "zoom_out"
                toolTipText: "Réduire"
                onClicked: viewport.zoomBy(1 / 1.5)
            }
            ZorvaneIconButton {
                objectName: capture.namePrefix + "-zoom-in"
                visible: !capture.loading && !capture.failed
                enabled: viewport.zoom < viewport.maxZoom
                iconName: "zoom_in"
                toolTipText: "Agrandir"
                onClicked: viewport.zoomBy(1.5)
            }
            ZorvaneIconButton {
                objectName: capture.namePrefix + "-close"
                iconName: "close"
                toolTipText: capture.closeTip
                onClicked: capture.closeRequested()
            }
        }
        BusyIndicator {
            visible: capture.loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        Flickable {
            id: viewport
            clip: true
            visible: !capture.loading && !capture.failed
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            ScrollBar.horizontal: ScrollBar {}
            property real zoom: 1
            readonly property real maxZoom: 5
            // The point of the picture under `at` (content coordinates; the
            // middle of the view by default) stays where it is: the picture
            // grows around it, never away toward a corner.
            function zoomTo(next, at) {
                next = Math.max(1, Math.min(maxZoom, next))
                if (next === zoom)
                    return
                const center = at !== undefined ? at : Qt.point(contentX + width / 2, contentY + height / 2)
                zoom = next
                resizeContent(width * next, height * next, center)
                returnToBounds()
            }
            function zoomBy(factor, at) { zoomTo(zoom * factor, at) }
            function reset() {
                zoom = 1
                contentX = 0
                contentY = 0
                contentWidth = width
                contentHeight = height
            }
            onWidthChanged: contentWidth = width * zoom
            onHeightChanged: contentHeight = height * zoom
            ZorvaneMemoryImage {
                objectName: capture.namePrefix + "-image"
                width: viewport.contentWidth
                height: viewport.contentHeight
                crop: false
                // Fitted whole, at most its own size times the zoom.
                maxScale: viewport.zoom
                image: capture.image
                Accessible.role: Accessible.Graphic
                Accessible.name: capture.heading
            }
            WheelHandler {
                id: wheelZoom
                acceptedModifiers: Qt.ControlModifier
                onWheel: (event) => viewport.zoomBy(event.angleDelta.y > 0 ? 1.2 : 1 / 1.2, wheelZoom.point.position)
            }
            PinchHandler {
                id: pinchZoom
                target: null
                onActiveScaleChanged: viewport.zoomTo(activeScale, pinchZoom.centroid.position)
            }
        }
        OperationStatusBanner {
            objectName: capture.namePrefix + "-error"
            visible: capture.failed
            title: capture.failedTitle
            message: capture.failedMessage
            tone: OperationFeedbackTone.Error
            Layout.fillWidth: true
        }
    }
}
