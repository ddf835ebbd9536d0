import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers

// The customer's own deposit QR with its account number and copy actions.
OperationSectionCard {
    id: root
    property string qrText: ""
    property string accountLabel: ""
    property bool canCopy: false
    signal copyQrRequested()
    signal copyAccountRequested()

    ColumnLayout {
        width: parent.width
        spacing: 10
        Label {
            text: "Mon QR client"
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: "A scanner pour crediter mon compte"
            color: ZorvaneTheme.palette.textSecondary
            Layout.alignment: Qt.AlignHCenter
        }
        Rectangle {
            color: "#FFFFFF"
            radius: 16
            implicitWidth: 210 + 24
            implicitHeight: 210 + 24
            Layout.alignment: Qt.AlignHCenter
            ZorvaneQrCodeView {
                objectName: "deposit-qr-code"
                anchors.centerIn: parent
                width: 210
                height: 210
                text: root.qrText
                Accessible.role: Accessible.Graphic
                Accessible.name: "Mon QR client"
            }
        }
        TextEdit {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: TextEdit.PlainText
            objectName: "deposit-account-label"
            text: root.accountLabel !== "" ? root.accountLabel : "Numéro de compte indisponible"
            readOnly: true
            selectByMouse: true
            color: ZorvaneTheme.palette.textPrimary
            font.pixelSize: 16
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "deposit-copy-qr"
            variant: ZorvaneButton.Outlined
            text: "Copier le contenu du QR"
            enabled: root.qrText !== ""
            iconName: "content_copy"
            Layout.alignment: Qt.AlignHCenter
            onClicked: root.copyQrRequested()
        }
        ZorvaneButton {
            objectName: "deposit-copy-account"
            variant: ZorvaneButton.Text
            visible: root.accountLabel !== ""
            text: "Copier le compte"
            Layout.alignment: Qt.AlignHCenter
            onClicked: root.copyAccountRequested()
        }
    }
}
