import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One payment request of the point of sale's history: its status mark, its
// amount, code, customer and date, and its actions.
Rectangle {
    id: root
    // amountText, settlement, code, customer, date, status, paid.
    property var row: ({})
    signal qrRequested()
    signal receiptRequested()
    readonly property boxDecoration look: (ZorvaneTheme.palette, ZorvaneDecorations.surfaceCard(ZorvaneTheme, 16))

    color: look.color
    radius: look.radius
    border.color: look.borderColor
    border.width: look.borderWidth
    implicitHeight: content.implicitHeight + 24

    ZorvaneShadow { anchors.fill: parent; z: -1; radius: parent.radius; shadows: root.look.shadows }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        ZorvaneIcon {
            name: root.row.paid ? "check_circle" : "qr_code_2"
            size: 26
            color: root.row.paid ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.info
            Accessible.name: root.row.status
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            RowLayout {
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    text: root.row.amountText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    textFormat: Text.PlainText
                    text: root.row.status
                    color: root.row.paid ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textSecondary
                }
            }
            // A payment received: paid, fee kept and net credited.
            Label {
                objectName: "merchant-payment-settlement"
                visible: text.length > 0
                textFormat: Text.PlainText
                text: TextWrap.whole(root.row.settlement || "")
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                text: root.row.code
                font.family: "monospace"
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                visible: root.row.customer.length > 0
                text: root.row.customer
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                text: root.row.date
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
        ZorvaneMenuButton {
            objectName: "merchant-payment-actions"
            iconName: "more_vert"
            toolTipText: "Actions"
            menu: ZorvaneMenu {
                ZorvaneMenuItem {
                    objectName: "merchant-payment-qr"
                    text: "QR"
                    onTriggered: root.qrRequested()
                }
                ZorvaneMenuItem {
                    objectName: "merchant-payment-receipt"
                    text: "Recu"
                    enabled: root.row.paid === true
                    onTriggered: root.receiptRequested()
                }
            }
        }
    }
}
