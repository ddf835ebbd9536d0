import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Scanner
import Zorvane.Contacts

// The black sheet in which the QR of a new contact is scanned: the first
// readable code goes to the service for its holder.
Popup {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Scanner le QR du contact" }
    focus: true
    property BeneficiariesScreenState screenState
    objectName: "contact-qr-sheet"
    modal: true
    parent: Overlay.overlay
    width: parent ? parent.width : 400
    height: (parent ? parent.height : 700) * 0.78
    y: parent ? parent.height - height : 0
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: if (screenState) screenState.closeQrScanner()
    background: Rectangle {
        color: "black"
        radius: 28
        Rectangle { width: parent.width; height: parent.radius; anchors.bottom: parent.bottom; color: parent.color }
    }

    // The desktop camera component brings its own preview, image import
    // and pasted text; the title lines stay under it.
    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 24
        spacing: 8
        ZorvaneToolButton {
            objectName: "contact-qr-close"
            Layout.leftMargin: 12
            Layout.topMargin: 12
            contentItem: ZorvaneIcon { name: "close"; color: "white" }
            Accessible.name: "Fermer"
            onClicked: root.close()
        }
        Flickable {
            id: cameraArea
            clip: true
            contentWidth: width
            contentHeight: Math.max(height, camera.item ? camera.item.implicitHeight : 0)
            Layout.fillWidth: true
            Layout.fillHeight: true
            Loader {
                id: camera
                active: root.opened
                width: cameraArea.width
                height: cameraArea.contentHeight
                sourceComponent: ZorvaneQrCamera {
                    pageVisible: root.visible
                    onCaptured: (capture) => root.screenState.qrCodesDetected(capture.texts)
                }
            }
        }
        Label {
            text: "Scanner le QR du contact"
            color: "white"
            font.pixelSize: 18
            font.weight: Font.Black
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: "Apres detection, vous validerez avant de l enregistrer."
            color: Qt.rgba(1, 1, 1, 0.72)
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
        }
    }
}
