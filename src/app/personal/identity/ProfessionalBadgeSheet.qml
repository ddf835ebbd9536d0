import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Identity

// The professional badge sheet: one's own temporary badge as a QR code, or
// what a scanned badge says of its holder. Only for the session it was
// opened under.
Popup {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: sheetState.title }
    focus: true
    property alias scannedQr: sheetState.scannedQr
    readonly property ProfessionalBadgeSheetState sheetState: sheetState

    ProfessionalBadgeSheetState { id: sheetState }

    objectName: "professional-badge-sheet"
    parent: Overlay.overlay
    modal: true
    padding: 0
    width: parent ? parent.width : 400
    height: Math.min(parent ? parent.height * 0.92 : 700, flick.contentHeight)
    y: parent ? parent.height - height : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: sheetState.open()
    onClosed: sheetState.close()

    background: Rectangle {
        color: ZorvaneTheme.palette.surface
        radius: 28
        Rectangle { width: parent.width; height: parent.radius; anchors.bottom: parent.bottom; color: parent.color }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(flick.width - 40, 560)
            x: (flick.width - width) / 2
            y: 12
            spacing: 14

            Rectangle {
                objectName: "sheet-drag-handle"
                width: 40
                height: 4
                radius: 2
                color: ZorvaneTheme.palette.borderStrong
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                textFormat: Text.PlainText
                text: sheetState.title
                font.bold: true
                font.pixelSize: 19
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                objectName: "badge-session-changed"
                visible: sheetState.sessionChanged
                text: "La session a changé. Fermez ce contrôle."
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: !sheetState.sessionChanged
                spacing: 12
                Layout.fillWidth: true

                BusyIndicator {
                    visible: sheetState.loading
                    running: visible
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    objectName: "badge-error"
                    visible: !sheetState.loading && sheetState.errorText.length > 0
                    text: sheetState.errorText
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.danger
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "badge-generate"
                    visible: sheetState.canRegenerate
                    variant: ZorvaneButton.Text
                    text: "Générer un badge"
                    onClicked: sheetState.load()
                }
                ColumnLayout {
                    visible: sheetState.badgeText.length > 0
                    spacing: 12
                    Layout.fillWidth: true
                    Label {
                        text: "Présentez ce badge à un responsable habilité pour vérifier votre identité professionnelle."
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Rectangle {
                        color: "white"
                        Layout.preferredWidth: 236
                        Layout.preferredHeight: 236
                        Layout.alignment: Qt.AlignHCenter
                        radius: 8
                        ZorvaneQrCodeView {
                            objectName: "badge-qr"
                            anchors.centerIn: parent
                            width: 220
                            height: 220
                            text: sheetState.badgeText
                            Accessible.role: Accessible.Graphic
                            Accessible.name: "Badge professionnel Zorvane temporaire"
                        }
                    }
                    Label {
                        text: "Valable deux minutes pour un contrôle professionnel."
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
                ColumnLayout {
                    objectName: "badge-result"
                    visible: sheetState.hasResult
                    spacing: 6
                    Layout.fillWidth: true
                    Label {
                        objectName: "badge-result-lines"
                        text: sheetState.resultLines.join("\n")
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.Wrap
                        lineHeight: 1.3
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "Affectations"
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.topMargin: 6
                    }
                    Label {
                        objectName: "badge-assignments"
                        text: sheetState.assignmentLines.join("\n")
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        lineHeight: 1.3
                        Layout.fillWidth: true
                    }
                }
            }
            ZorvaneButton {
                objectName: "badge-close"
                variant: ZorvaneButton.Text
                text: "Fermer"
                onClicked: root.close()
            }
        }
    }
}
