import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers

// "QR invitation": the code other buyers scan to open the campaign, and
// the campaign's title below it.
BottomSheet {
    id: root
    objectName: "group-purchase-qr-sheet"
    property var campaign: ({})
    property string payload: ""
    heading: "QR invitation"
    maxHeightRatio: 0.72

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 12
        Rectangle {
            color: "white"
            radius: 16
            implicitWidth: 262
            implicitHeight: 262
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            ZorvaneQrCodeView {
                objectName: "group-purchase-qr-code"
                anchors.centerIn: parent
                width: 230
                height: 230
                text: root.payload
            }
        }
        Label {
            objectName: "group-purchase-qr-title"
            text: root.campaign.title || "Achat groupe"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
        }
    }
}
