import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// One campaign of the list: title and status, product, progress, amounts
// and participants, unit prices, and the actions the user's role and the
// campaign's status allow. Tapping the card opens the campaign.
OperationSectionCard {
    id: root
    property var card: ({})
    signal opened()
    signal qr()
    signal contribute()
    signal cancel()
    signal order()
    signal complete()

    // Beneath the content (its buttons take their own presses), outside
    // the measured content so that it does not size the card: the Tab stop
    // that opens the campaign.
    ZorvaneTile {
        parent: root
        anchors.fill: parent
        radius: root.radius
        text: root.card.title || ""
        onClicked: root.opened()
    }

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.card.title || ""
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            TontineStatusChip { label: root.card.statusLabel || ""; role: root.card.statusRole || "info" }
        }
        Label {
            text: root.card.product || ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ProgressBar {
            value: root.card.progress || 0
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.card.amountsText || ""
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                text: root.card.participantsText || ""
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
            }
        }
        Label {
            visible: text.length > 0
            text: root.card.pricesText || ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "group-purchase-details"
                text: "Details"
                variant: ZorvaneButton.Text
                iconName: "info"
                onClicked: root.opened()
            }
            ZorvaneButton {
                objectName: "group-purchase-qr"
                text: "QR"
                variant: ZorvaneButton.Text
                iconName: "qr_code"
                onClicked: root.qr()
            }
            ZorvaneButton {
                objectName: "group-purchase-contribute"
                text: "Contribuer"
                variant: ZorvaneButton.Tonal
                iconName: "payments"
                enabled: root.card.contributeEnabled === true
                onClicked: root.contribute()
            }
            ZorvaneButton {
                objectName: "group-purchase-cancel"
                visible: root.card.organizer === true
                text: "Annuler"
                variant: ZorvaneButton.Outlined
                danger: true
                enabled: root.card.cancelEnabled === true
                onClicked: root.cancel()
            }
            ZorvaneButton {
                objectName: "group-purchase-order"
                visible: root.card.showOrder === true
                text: "Commander"
                variant: ZorvaneButton.Outlined
                enabled: root.card.orderEnabled === true
                onClicked: root.order()
            }
            ZorvaneButton {
                objectName: "group-purchase-complete"
                visible: root.card.showComplete === true
                text: "Cloturer"
                variant: ZorvaneButton.Outlined
                enabled: root.card.completeEnabled === true
                onClicked: root.complete()
            }
        }
    }
}
