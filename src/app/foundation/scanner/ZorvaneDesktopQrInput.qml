import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Scanner

// Three ways to present a code on the desktop: the webcam, an image file of
// the code, or its content pasted as text. One capture goes to `captured`,
// then the inputs wait for "Scanner un autre QR".
Rectangle {
    id: root
    objectName: "qr-desktop-input"
    property bool pageVisible: true
    readonly property DesktopQrInputState inputState: inputState
    // The webcam could not be started (none found, refused): the page says nothing of a frame to aim at.
    readonly property bool cameraUnavailable: liveLoader.item ? liveLoader.item.scanner.errorMessage.length > 0 : false
    // The refusal of what was delivered, as the page that took it says it:
    // for a pasted text it is said under that text, kept in view.
    property string refusal: ""
    readonly property bool refusalAtText: refusal.length > 0 && inputState.textDelivered
    signal captured(zorvaneQrCapture capture)

    color: ZorvaneTheme.palette.surface
    implicitWidth: 440
    implicitHeight: flick.contentHeight

    DesktopQrInputState {
        id: inputState
        onCaptured: (capture) => root.captured(capture)
    }

    ZorvaneFileDialog {
        id: picker
        title: "Importer une image du QR"
        nameFilters: inputState.imageFilters
        onAccepted: inputState.importImage(selectedFile)
        onRejected: inputState.cancelImport()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Under a short window the sheet shows only part of these ways in:
        // the one Tab reaches scrolls into view.
        ZorvaneFocusFollower { area: flick }
        ScrollBar.vertical: ScrollBar { policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            width: Math.min(flick.width - 40, 440)
            x: (flick.width - width) / 2
            y: 20
            spacing: 12

            ZorvaneIcon {
                name: "qr_code_scanner"
                size: 48
                color: ZorvaneTheme.palette.primary
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: "Utiliser un QR Zorvane"
                font.pixelSize: 22
                font.weight: Font.Bold
                color: ZorvaneTheme.palette.textPrimary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: "Scannez le QR avec votre webcam. Vous vérifierez les informations avant de confirmer."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            Loader {
                id: liveLoader
                objectName: "qr-live-loader"
                Layout.fillWidth: true
                // A new generation gives a fresh scanner.
                property int generation: inputState.scannerGeneration
                onGenerationChanged: { active = false; active = true }
                sourceComponent: QrLiveScannerView {
                    active: inputState.inputsEnabled
                    pageVisible: root.pageVisible
                    onCodeFound: (text) => inputState.scannerFound(text)
                }
            }

            Label {
                text: "Ou utilisez un QR reçu"
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "qr-import-image"
                variant: ZorvaneButton.Filled
                text: inputState.importLabel
                iconName: inputState.busy ? "timelapse" : "qr_code_2"
                enabled: inputState.inputsEnabled
                Layout.fillWidth: true
                onClicked: {
                    if (inputState.beginImport())
                        picker.open()
                }
            }
            // Tab leaves it as every field (a QR text holds no tab), Enter
            // uses the text as its button does, Shift+Enter breaks the line.
            ZorvaneTextArea {
                id: pasted
                objectName: "qr-pasted-text"
                label: "Contenu du QR"
                placeholderText: "ZORVANE:…"
                enabled: inputState.inputsEnabled
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                minimumLines: 2
                maximumLines: 3
                maximumLength: inputState.maxTextLength
                submitOnEnter: true
                errorText: root.refusalAtText ? root.refusal : ""
                Layout.fillWidth: true
                onSubmitted: inputState.submitText(pasted.text)
                // A refusal of the text comes with the sheet's foot growing:
                // the text and what is said of it stay in view.
                readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                    target: pasted
                    shown: root.refusalAtText
                }
            }
            ZorvaneButton {
                objectName: "qr-use-text"
                variant: ZorvaneButton.Outlined
                text: "Utiliser ce QR"
                iconName: "arrow_forward"
                enabled: inputState.inputsEnabled
                Layout.fillWidth: true
                onClicked: inputState.submitText(pasted.text)
            }
            Label {
                objectName: "qr-input-error"
                visible: inputState.errorMessage.length > 0
                textFormat: Text.PlainText
                text: inputState.errorMessage
                color: ZorvaneTheme.palette.danger
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "qr-input-delivered"
                visible: inputState.delivered && !root.refusalAtText
                text: "QR transmis pour vérification."
                color: ZorvaneTheme.palette.textPrimary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "qr-scan-another"
                variant: ZorvaneButton.Text
                visible: inputState.delivered || inputState.errorMessage.length > 0
                enabled: !inputState.busy
                iconName: "refresh"
                text: "Scanner un autre QR"
                Layout.fillWidth: true
                onClicked: inputState.scanAnother()
            }
        }
    }
}
