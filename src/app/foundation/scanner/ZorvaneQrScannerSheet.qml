import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Scanner

// The shared scanner sheet, over the whole window. `open()` starts a fresh
// scan; `payloadChosen` carries the one payload it closes with, `dismissed`
// tells that the user closed it. It is made with the page that opens it as
// its parent: it shows over that page's window, and closes when the page is
// left (hidden under another page, another branch, or a closed dialog).
Popup {
    id: root
    objectName: "qr-scanner-sheet"
    // Named by its title; the keyboard goes into it, Échap closes it and the
    // focus goes back to what opened it.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess {
        popup: root
        name: sheetState.title.length > 0 ? sheetState.title : "Scanner un QR"
        description: "Scannez avec la webcam ou importez le QR reçu"
    }
    // The page the sheet belongs to (the item it was made in).
    property Item page: null
    property alias title: sheetState.title
    property alias instruction: sheetState.instruction
    property alias footerText: sheetState.footerText
    property alias cabineId: sheetState.cabineId
    property alias resolveIdentity: sheetState.resolveIdentity
    property alias professionalBadgeOnly: sheetState.professionalBadgeOnly
    // Free for the opener: which of its fields the payload is for.
    property bool national: false
    readonly property QrScannerSheetState sheetState: sheetState
    signal payloadChosen(zorvaneQrPayload payload)
    signal dismissed()

    Component.onCompleted: {
        if (parent && parent !== parent.Overlay.overlay)
            page = parent
        if (page)
            parent = Qt.binding(() => root.page ? root.page.Overlay.overlay : null)
    }
    Connections {
        target: root.page
        function onVisibleChanged() {
            if (root.page && !root.page.visible && root.visible)
                root.close()
        }
    }

    modal: true
    focus: true
    padding: 0
    width: parent ? parent.width : 400
    height: parent ? parent.height * 0.86 : 600
    y: parent ? parent.height - height : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    property bool closingWithPayload: false

    QrScannerSheetState {
        id: sheetState
        onPayloadChosen: (payload) => {
            root.closingWithPayload = true
            root.close()
            root.payloadChosen(payload)
        }
    }

    onAboutToShow: { closingWithPayload = false; sheetState.reset() }
    // Each opening starts on "Fermer", whatever had the focus when it
    // last closed (a control of the camera's view, made again since).
    onOpened: closeButton.forceActiveFocus(KeyboardUse.active ? Qt.TabFocusReason : Qt.PopupFocusReason)
    onClosed: {
        if (!closingWithPayload) {
            sheetState.dismiss()
            root.dismissed()
        }
    }

    background: Rectangle {
        color: ZorvaneTheme.palette.surface
        radius: 28
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 28; color: parent.color }
    }

    contentItem: Item {
        clip: true
        Loader {
            id: cameraLoader
            objectName: "qr-sheet-camera"
            anchors.fill: parent
            anchors.topMargin: 100
            // Down to the block under it (its 24 px margin and 12 px more):
            // a fixed band there hid the camera's last lines.
            anchors.bottomMargin: bottomBlock.implicitHeight + 36
            active: root.visible
            property int generation: sheetState.cameraGeneration
            onGenerationChanged: { active = false; active = Qt.binding(() => root.visible) }
            sourceComponent: ZorvaneQrCamera {
                pageVisible: root.visible
                refusal: sheetState.errorMessage
                onCaptured: (capture) => sheetState.detect(capture)
            }
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 18
            spacing: 12
            ZorvaneIconButton {
                id: closeButton
                objectName: "qr-sheet-close"
                // Where the keyboard starts in the sheet.
                focus: true
                iconName: "close"
                toolTipText: "Fermer"
                onClicked: root.close()
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    objectName: "qr-sheet-title"
                    textFormat: Text.PlainText
                    text: sheetState.title
                    color: ZorvaneTheme.palette.textPrimary
                    Accessible.role: Accessible.Heading
                    font.pixelSize: 18
                    font.weight: Font.Black
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    text: "Scannez avec la webcam ou importez le QR reçu"
                    color: ZorvaneTheme.palette.textSecondary
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        ColumnLayout {
            id: bottomBlock
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            anchors.bottomMargin: 24
            spacing: 10
            BusyIndicator {
                objectName: "qr-sheet-busy"
                visible: sheetState.busy
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                objectName: "qr-sheet-error"
                // Said once: under the pasted text when that was refused.
                visible: sheetState.errorMessage.length > 0
                         && !(cameraLoader.item && cameraLoader.item.refusalAtText)
                textFormat: Text.PlainText
                text: sheetState.errorMessage
                color: ZorvaneTheme.palette.danger
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "qr-sheet-retry"
                variant: ZorvaneButton.Filled
                visible: sheetState.errorMessage.length > 0
                text: "Scanner à nouveau"
                iconName: "refresh"
                Layout.fillWidth: true
                onClicked: sheetState.retry()
            }
            Label {
                objectName: "qr-sheet-footer"
                textFormat: Text.PlainText
                text: sheetState.footerText
                color: ZorvaneTheme.palette.textSecondary
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
}
