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

    Item {
        anchors.fill: parent
        clip: true
        Loader {
            anchors.fill: parent
            active: root.opened
            sourceComponent: ZorvaneQrCamera {
                pageVisible: root.visible
                onCaptured: (capture) => root.screenState.qrCodesDetected(capture.texts)
            }
        }
        Rectangle { anchors.fill: parent; color: "black"; opacity: 0.28; enabled: false }
        Rectangle {
            width: 260
            height: 260
            anchors.centerIn: parent
            radius: 24
            color: "transparent"
            border.color: "white"
            border.width: 2
            enabled: false
        }
        ToolButton {
            objectName: "contact-qr-close"
            x: 12
            y: 12
            contentItem: ZorvaneIcon { name: "close"; color: "white" }
            Accessible.name: "Fermer"
            onClicked: root.close()
        }
        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            spacing: 4
            enabled: false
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
            }
        }
    }
}
