import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Deposit

// The full-screen preview of a proof image, shown whole at its own
// proportions and never blown up past its own size until the person zooms
// (Ctrl and the wheel, or a pinch), up to five times; it
// becomes the "Session modifiée" alert as soon as the caller's session is
// no longer the live one.
Popup {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Justificatif" }
    focus: true
    required property FundingProofPreviewState previewState
    parent: Overlay.overlay
    modal: true
    PopupFollower { popup: root; shown: root.previewState.isOpen }
    x: 0
    y: 0
    width: parent ? parent.width : 400
    height: parent ? parent.height : 700
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: previewState.close()
    background: Rectangle { color: previewState.sessionCurrent ? "#000000" : Qt.rgba(0, 0, 0, 0.5) }

    contentItem: Item {
        ColumnLayout {
            visible: root.previewState.sessionCurrent
            anchors.fill: parent
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 8
                ZorvaneToolButton {
                    objectName: "funding-proof-preview-close"
                    contentItem: ZorvaneIcon { name: "close"; color: "#FFFFFF" }
                    ToolTip.visible: hovered
                    ToolTip.text: "Fermer le justificatif"
                    Accessible.name: "Fermer le justificatif"
                    onClicked: root.close()
                }
                Label { text: "Justificatif"; color: "#FFFFFF"; font.pixelSize: 18; font.bold: true; Layout.fillWidth: true }
            }
            Flickable {
                id: viewport
                objectName: "funding-proof-preview-viewport"
                clip: true
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: width
                contentHeight: height
                boundsBehavior: Flickable.StopAtBounds
                property real zoom: 1
                // The point of the picture under `at` (content coordinates)
                // stays where it is: the picture grows around it, never away
                // toward a corner, and can be dragged all over once grown.
                function zoomTo(next, at) {
                    next = Math.max(1, Math.min(5, next))
                    if (next === zoom)
                        return
                    zoom = next
                    resizeContent(width * next, height * next, at)
                    returnToBounds()
                }
                onWidthChanged: contentWidth = width * zoom
                onHeightChanged: contentHeight = height * zoom
                ZorvaneMemoryImage {
                    objectName: "funding-proof-preview-image"
                    visible: root.previewState.drawable
                    width: viewport.contentWidth
                    height: viewport.contentHeight
                    crop: false
                    maxScale: viewport.zoom
                    image: root.previewState.image
                }
                WheelHandler {
                    id: wheelZoom
                    acceptedModifiers: Qt.ControlModifier
                    onWheel: (event) => viewport.zoomTo(viewport.zoom * (event.angleDelta.y > 0 ? 1.2 : 1 / 1.2), wheelZoom.point.position)
                }
                PinchHandler {
                    id: pinchZoom
                    target: null
                    onActiveScaleChanged: viewport.zoomTo(activeScale, pinchZoom.centroid.position)
                }
            }
            Label {
                visible: !root.previewState.drawable
                text: "Ce justificatif ne peut pas être affiché."
                color: "#FFFFFF"
                Layout.alignment: Qt.AlignHCenter
            }
        }
        Rectangle {
            objectName: "funding-proof-session-changed"
            visible: !root.previewState.sessionCurrent
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            height: alertColumn.implicitHeight + 40
            radius: 16
            color: ZorvaneTheme.palette.surface
            ColumnLayout {
                id: alertColumn
                anchors.fill: parent
                anchors.margins: 20
                spacing: 16
                Label { text: "Session modifiée"; font.pixelSize: 18; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                ZorvaneButton { variant: ZorvaneButton.Text; text: "Fermer"; Layout.alignment: Qt.AlignRight; onClicked: root.close() }
            }
        }
    }
}
