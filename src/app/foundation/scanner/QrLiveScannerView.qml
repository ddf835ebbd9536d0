import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtMultimedia
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Scanner

// The live webcam scanner: the preview with its aiming frame, the status
// line, the webcam choice when there are several, and the pause button.
ColumnLayout {
    id: root
    objectName: "qr-live-scanner"
    property bool active: true
    property bool pageVisible: true
    readonly property QrLiveScanner scanner: scanner
    signal codeFound(string text)

    spacing: 10

    QrLiveScanner {
        id: scanner
        active: root.active
        pageVisible: root.pageVisible
        interval: 700
        videoOutput: preview
        onCodeFound: (text) => root.codeFound(text)
    }

    Rectangle {
        objectName: "qr-live-preview"
        // Black behind the picture only; without one, the sheet's own
        // surface with its border.
        color: scanner.running ? "black" : ZorvaneTheme.palette.surfaceAlt
        border.width: scanner.running ? 0 : 1
        border.color: ZorvaneTheme.palette.border
        radius: 16
        clip: true
        Layout.fillWidth: true
        Layout.preferredHeight: width / Math.max(0.5, scanner.aspectRatio)

        VideoOutput {
            id: preview
            anchors.fill: parent
            visible: scanner.running
            fillMode: VideoOutput.PreserveAspectCrop
        }
        Rectangle {
            visible: scanner.running
            anchors.centerIn: parent
            width: parent.width * 0.55
            height: parent.height * 0.8
            color: "transparent"
            border.color: "white"
            border.width: 2
            radius: 8
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: !scanner.running && scanner.starting
            running: visible
        }
        ZorvaneIcon {
            objectName: "qr-live-camera-off"
            anchors.centerIn: parent
            visible: !scanner.running && !scanner.starting
            name: "videocam_off"
            size: 40
            color: ZorvaneTheme.palette.icon
            Accessible.role: Accessible.Graphic
            Accessible.name: "Caméra inactive"
        }
    }

    Label {
        objectName: "qr-live-status"
        textFormat: Text.PlainText
        text: scanner.statusText
        color: scanner.errorMessage.length > 0 ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.textSecondary
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }

    ZorvaneComboBox {
        objectName: "qr-live-devices"
        visible: scanner.deviceLabels.length > 1
        enabled: scanner.controlsEnabled
        model: scanner.deviceLabels
        currentIndex: scanner.deviceIndex
        Accessible.name: "Webcam"
        Layout.fillWidth: true
        onActivated: (index) => scanner.chooseDevice(index)
    }

    ZorvaneButton {
        objectName: "qr-live-toggle"
        variant: ZorvaneButton.Outlined
        text: scanner.buttonText
        enabled: scanner.controlsEnabled
        Layout.fillWidth: true
        onClicked: scanner.toggleCamera()
    }
}
