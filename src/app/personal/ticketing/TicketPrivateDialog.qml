import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Ticketing

// "Mon billet": the ticket's private QR for the entry gate, shown only to
// the user it was opened for.
TicketFlowDialog {
    id: root
    objectName: "ticket-private-dialog"
    property TicketPrivateState ticket: null

    preferredWidth: 400
    wanted: ticket !== null && ticket.open
    title: ticket ? ticket.title : ""
    onDismissed: if (ticket) ticket.close()

    contentItem: ScrollView {
        implicitHeight: Math.min(body.implicitHeight, 600)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: root.availableWidth
            spacing: 8
            Repeater {
                model: root.ticket ? root.ticket.lines : []
                delegate: Label {
                    required property string modelData
                    required property int index
                    visible: text.length > 0
                    text: modelData
                    textFormat: Text.PlainText
                    font.bold: index === 0
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            Rectangle {
                visible: root.ticket !== null && root.ticket.qrText.length > 0
                color: "white"
                radius: 8
                implicitWidth: 240 + 16
                implicitHeight: 240 + 16
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.Graphic
                Accessible.name: "QR du billet"
                ZorvaneQrCodeView {
                    objectName: "ticket-private-qr"
                    anchors.centerIn: parent
                    width: 240
                    height: 240
                    text: root.ticket ? root.ticket.qrText : ""
                    Accessible.ignored: true
                }
            }
            Label {
                visible: root.ticket !== null && root.ticket.current
                text: "Ce QR est privé. Présentez-le uniquement au contrôle d’entrée. Il ne peut être validé qu’une seule fois. Aucun transfert de billet n’est proposé dans cette version."
                font.pixelSize: 13
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                text: root.ticket ? root.ticket.ticketLine : ""
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WrapAnywhere
                Layout.fillWidth: true
            }
            ZorvaneButton {
                visible: root.ticket !== null && root.ticket.current
                text: "Voir ma commande et les remboursements"
                variant: ZorvaneButton.Outlined
                onClicked: {
                    const route = root.ticket.orderRoute
                    root.ticket.close()
                    WidgetNavigator.push(route)
                }
                Layout.fillWidth: true
            }
            ZorvaneButton {
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: root.ticket.close()
                Layout.alignment: Qt.AlignRight
            }
        }
    }
}
