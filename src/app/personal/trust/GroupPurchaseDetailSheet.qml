import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines
import Zorvane.Trust

// One campaign as it was when opened: its lines and chips, the directory
// switch of its organizer, its actions and its participants. Results show
// in the page's feedback banner underneath.
BottomSheet {
    id: root
    objectName: "group-purchase-detail-sheet"
    property GroupPurchasesScreenState screenState: null
    readonly property var card: screenState ? screenState.sheet : ({})
    readonly property var campaign: card.campaign || ({})
    heading: card.title || "Achat groupe"
    maxHeightRatio: 0.94
    onClosed: if (root.screenState) root.screenState.closeSheet()

    component InfoChip: Rectangle {
        id: chip
        property string iconName: "info"
        property string text: ""
        readonly property color tone: ZorvaneTheme.palette.primary
        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: chipRow.implicitHeight + 10
        radius: height / 2
        color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
        RowLayout {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            ZorvaneIcon { name: chip.iconName; size: 16; color: chip.tone }
            Label {
                text: chip.text
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.bold: true
                color: chip.tone
            }
        }
    }

    ColumnLayout {
        width: parent ? parent.width - 40 : 0
        x: 20
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.card.product || "-"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            TontineStatusChip { label: root.card.statusLabel || ""; role: root.card.statusRole || "info" }
        }
        Label {
            visible: text.length > 0
            text: root.card.description || ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ProgressBar {
            value: root.card.progress || 0
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            InfoChip { iconName: "payments"; text: root.card.amountsText || "" }
            InfoChip { iconName: "groups"; text: root.card.participantsChip || "" }
            InfoChip { visible: (root.card.deadline || "").length > 0; iconName: "event"; text: root.card.deadline || "" }
            InfoChip { visible: (root.card.supplier || "").length > 0; iconName: "store"; text: root.card.supplier || "" }
        }
        ZorvaneSwitch {
            objectName: "group-purchase-listing"
            visible: root.screenState && root.screenState.sheetSwitchVisible
            text: "Afficher dans Découvrir"
            checked: root.screenState ? root.screenState.sheetListed : false
            enabled: root.screenState && !root.screenState.sheetSaving
            onToggled: {
                const wished = checked
                checked = Qt.binding(function () { return root.screenState ? root.screenState.sheetListed : false })
                root.screenState.toggleListing(wished)
            }
            Layout.fillWidth: true
        }
        Label {
            objectName: "group-purchase-listing-message"
            visible: text.length > 0
            text: root.screenState ? root.screenState.sheetListingMessage : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "group-purchase-sheet-qr"
                text: "QR invitation"
                iconName: "qr_code"
                variant: ZorvaneButton.Tonal
                onClicked: root.screenState.showQr(root.campaign)
            }
            ZorvaneButton {
                objectName: "group-purchase-sheet-contribute"
                text: "Contribuer"
                iconName: "payments"
                enabled: root.card.openOrFunded === true
                onClicked: root.screenState.contribute(root.campaign)
            }
            ZorvaneButton {
                objectName: "group-purchase-sheet-cancel"
                visible: root.card.cancelShown === true
                text: "Annuler"
                variant: ZorvaneButton.Outlined
                danger: true
                onClicked: root.screenState.cancel(root.campaign)
            }
            ZorvaneButton {
                objectName: "group-purchase-sheet-order"
                visible: root.card.showOrder === true
                text: "Commander"
                variant: ZorvaneButton.Outlined
                onClicked: root.screenState.order(root.campaign)
            }
            ZorvaneButton {
                objectName: "group-purchase-sheet-complete"
                visible: root.card.showComplete === true
                text: "Cloturer"
                variant: ZorvaneButton.Outlined
                onClicked: root.screenState.complete(root.campaign)
            }
        }
        Label {
            text: "Participants"
            font.pixelSize: 15
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.topMargin: 6
        }
        OperationStatusBanner {
            visible: root.screenState && root.screenState.sheetRows.length === 0
            title: "Aucune contribution"
            message: "Les participants apparaitront ici."
            tone: OperationFeedbackTone.Info
            Layout.fillWidth: true
        }
        Repeater {
            model: root.screenState ? root.screenState.sheetRows : []
            delegate: OperationSectionCard {
                required property var modelData
                Layout.fillWidth: true
                RowLayout {
                    width: parent ? parent.width : 0
                    spacing: 10
                    ZorvaneIcon { name: "person"; color: ZorvaneTheme.palette.primary }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            text: modelData.name
                            textFormat: Text.PlainText
                            font.bold: true
                            elide: Text.ElideRight
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            text: modelData.amountText
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                        }
                    }
                    TontineStatusChip { label: modelData.statusLabel; role: modelData.statusRole }
                }
            }
        }
        Item { implicitHeight: 8 }
    }
}
