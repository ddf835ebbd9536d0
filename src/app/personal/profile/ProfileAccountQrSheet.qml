import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Transfers
import Zorvane.Widgets

// The account as a QR code to present, its number and a copy button. The
// code encodes the given text exactly.
Drawer {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Mon code QR Zorvane" }
    focus: true
    property string accountNumber: ""
    property string qrText: ""
    signal copyRequested(string number)
    objectName: "profile-account-qr-sheet"
    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 400
    height: Math.min(column.implicitHeight + 24, parent ? parent.height : 700)
    background: Rectangle {
        color: ZorvaneTheme.palette.surface
        radius: 20
        Rectangle { width: parent.width; height: parent.radius; anchors.bottom: parent.bottom; color: parent.color }
    }
    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true
        ColumnLayout {
            id: column
            x: 20
            y: 10
            width: parent.width - 40
            spacing: 12
            Rectangle { width: 40; height: 4; radius: 2; color: ZorvaneTheme.palette.borderStrong; Layout.alignment: Qt.AlignHCenter }
            Label { text: "Mon code QR Zorvane"; font.pixelSize: 18; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.alignment: Qt.AlignHCenter }
            Label { text: "Présentez ce code pour partager votre compte."; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
            Rectangle {
                color: "white"
                radius: 8
                readonly property real side: Math.min(260, column.width)
                implicitWidth: side
                implicitHeight: side
                Layout.alignment: Qt.AlignHCenter
                ZorvaneQrCodeView {
                    objectName: "profile-account-qr-code"
                    anchors.fill: parent
                    anchors.margins: 16
                    text: root.qrText
                    Accessible.name: "Code QR du compte Zorvane " + root.accountNumber
                }
            }
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "profile-account-qr-number"
                text: root.formatted
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                font.family: "monospace"
                font.pixelSize: 18
                color: ZorvaneTheme.palette.textPrimary
                Layout.alignment: Qt.AlignHCenter
            }
            ZorvaneButton { objectName: "profile-account-qr-copy"; text: "Copier le numéro"; iconName: "content_copy"; variant: ZorvaneButton.Text; onClicked: root.copyRequested(root.accountNumber); Layout.alignment: Qt.AlignHCenter }
            ZorvaneButton { text: "Fermer"; variant: ZorvaneButton.Text; onClicked: root.close(); Layout.alignment: Qt.AlignHCenter }
        }
    }
    property string formatted: ""
}
