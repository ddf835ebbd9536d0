import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers

// The scan of a person's own QR: a card to tap while nobody is scanned,
// then the person's identity with "Changer le compte". The scanner says
// that only personal QR codes go; `scanned` carries what it read.
ColumnLayout {
    id: root
    property var payload: null
    property string title: ""
    property string hint: ""
    property string label: ""
    property string prompt: ""
    property string scannerTitle: ""
    property color tint: ZorvaneTheme.palette.primary
    signal scanned(var payload)
    spacing: 6

    // Made on the first scan and kept with the tile.
    readonly property var scannerSheet: scannerKeeper.popup
    // The scanner sheet is open: a dialog holding the tile lets it have the
    // wheel (a modal dialog under it would take every wheel turn).
    readonly property bool scanning: scannerKeeper.popup !== null && scannerKeeper.popup.visible
    KeptOverlayPopup { id: scannerKeeper; owner: root }
    function openScanner() {
        if (!scannerKeeper.popup) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Organisation] " + component.errorString())
                return
            }
            scannerKeeper.component = component
            const made = scannerKeeper.obtain()
            if (!made)
                return
            made.payloadChosen.connect(function (chosen) { root.scanned(chosen) })
        }
        const sheet = scannerKeeper.popup
        sheet.title = root.scannerTitle
        sheet.instruction = root.prompt
        sheet.footerText = "Seuls les QR ZORVANE utilisateur sont acceptes."
        sheet.open()
    }

    Rectangle {
        objectName: "organization-scan-tile"
        visible: root.payload === null
        radius: 12
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.08)
        border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.35)
        implicitHeight: tileRow.implicitHeight + 24
        Layout.fillWidth: true
        RowLayout {
            id: tileRow
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12
            Rectangle {
                width: 40; height: 40; radius: 20
                color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.16)
                ZorvaneIcon { anchors.centerIn: parent; name: "qr_code_scanner"; color: root.tint }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: root.label; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
                Label { textFormat: Text.PlainText; text: root.title; font.bold: true; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                Label {
                    textFormat: Text.PlainText
                    text: root.hint
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
        }
        ZorvaneTile {
            anchors.fill: parent
            radius: 12
            text: root.title.length > 0 ? root.title : root.label
            onClicked: root.openScanner()
        }
    }
    Label {
        visible: root.payload !== null
        textFormat: Text.PlainText
        text: root.label
        font.pixelSize: 12
        color: ZorvaneTheme.palette.textSecondary
    }
    Loader {
        active: root.payload !== null && root.payload.hasIdentity
        visible: active
        Layout.fillWidth: true
        sourceComponent: ZorvaneQrIdentityCard { identity: root.payload.identity }
    }
    Label {
        objectName: "organization-scan-person"
        visible: root.payload !== null && !root.payload.hasIdentity
        text: root.payload !== null ? root.payload.displayLabel + "\n" + root.payload.value : ""
        textFormat: Text.PlainText
        font.bold: true
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    ZorvaneButton {
        visible: root.payload !== null
        text: "Changer le compte"
        iconName: "qr_code"
        variant: ZorvaneButton.Text
        onClicked: root.openScanner()
    }
}
