import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Tontines

// "QR invitation": the code other users scan from their tontine list to
// ask to join, and the group's name when it is safe to show beside it.
TontineSheetFrame {
    id: root
    objectName: "tontine-qr-sheet"
    heading: "QR invitation"
    property var tontine: ({})

    body: Component {
        ColumnLayout {
            spacing: 12
            OperationStatusBanner {
                title: "Invitation tontine"
                message: "Les utilisateurs scannent ce QR pour envoyer une demande d adhesion."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            Rectangle {
                color: "white"
                radius: 16
                implicitWidth: 292
                implicitHeight: 292
                Layout.alignment: Qt.AlignHCenter
                ZorvaneQrCodeView {
                    objectName: "tontine-qr-code"
                    anchors.centerIn: parent
                    width: 260
                    height: 260
                    text: root.sheetState.invitationText(root.tontine)
                }
            }
            Label {
                objectName: "tontine-qr-caption"
                text: root.sheetState.invitationCaption(root.tontine)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
    }
}
