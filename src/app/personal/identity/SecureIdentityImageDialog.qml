import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Identity

// An identity document enlarged over the whole window, zoomable up to five
// times; empty as soon as the viewer, the session or the root right it was
// opened under are gone.
Popup {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.label }
    focus: true
    property SecureIdentityDocumentsState documentsState: null
    property string label: ""
    property string kind: ""
    property string bindingKey: ""
    property bool rootView: false
    readonly property bool allowed: documentsState !== null && documentsState.revision >= 0
                                    && documentsState.viewAllowed(bindingKey, rootView)

    objectName: "identity-document-view"
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    modal: true
    padding: 0
    background: Rectangle { color: ZorvaneTheme.palette.surface }
    onClosed: photo.scale = 1

    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Label {
                textFormat: Text.PlainText
                text: root.label
                font.bold: true
                font.pixelSize: 17
                color: ZorvaneTheme.palette.textPrimary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ZorvaneToolButton {
                objectName: "identity-document-view-close"
                contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.textPrimary }
                ToolTip.visible: hovered
                ToolTip.text: "Fermer"
                Accessible.name: "Fermer"
                onClicked: root.close()
            }
        }
        Flickable {
            id: pan
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            visible: root.allowed
            contentWidth: Math.max(width, photo.width * photo.scale)
            contentHeight: Math.max(height, photo.height * photo.scale)
            boundsBehavior: Flickable.StopAtBounds
            ZorvaneMemoryImage {
                id: photo
                width: pan.width
                height: pan.height
                transformOrigin: Item.TopLeft
                crop: false
                image: { root.documentsState ? root.documentsState.revision : 0; return root.allowed ? root.documentsState.imageFor(root.kind) : emptyImage.image }
                Accessible.role: Accessible.Graphic
                Accessible.name: root.label
            }
            PinchHandler { target: photo; minimumScale: 1; maximumScale: 5 }
            WheelHandler {
                onWheel: (event) => {
                    photo.scale = Math.max(1, Math.min(5, photo.scale * (event.angleDelta.y > 0 ? 1.1 : 1 / 1.1)))
                }
            }
        }
    }
    ZorvaneMemoryImage { id: emptyImage; visible: false }
}
