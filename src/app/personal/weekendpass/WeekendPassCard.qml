import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.WeekendPass

// One pass or purchase of the weekend pass page: a card that opens on a
// tap, with one line per part and the actions the row allows.
Rectangle {
    id: root
    required property var modelData
    property WeekendPassScreenState screenState
    property bool expanded: false
    readonly property bool orders: screenState && screenState.tab === 1

    objectName: "weekend-pass-card-" + modelData.index
    radius: 16
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    implicitHeight: cardColumn.implicitHeight + 28

    ColumnLayout {
        id: cardColumn
        x: 14
        y: 14
        width: root.width - 28
        spacing: 6

        ZorvaneItemDelegate {
            objectName: "weekend-pass-card-head"
            Layout.fillWidth: true
            padding: 0
            background: Item {}
            onClicked: root.expanded = !root.expanded
            contentItem: RowLayout {
                spacing: 10
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label { textFormat: Text.PlainText; text: root.modelData.title; font.bold: true; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                    Label { textFormat: Text.PlainText; text: root.modelData.subtitle; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                }
                ZorvaneIcon { name: root.expanded ? "expand_less" : "expand_more"; color: ZorvaneTheme.palette.textSecondary }
            }
        }
        Label {
            visible: root.expanded && (root.modelData.status || "").length > 0
            textFormat: Text.PlainText
            text: root.modelData.status || ""
            font.bold: true
            color: ZorvaneTheme.palette.primary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Repeater {
            model: root.expanded ? root.modelData.tiles : []
            delegate: RowLayout {
                id: tile
                required property var modelData
                required property int index
                spacing: 10
                Layout.fillWidth: true
                ZorvaneIcon { name: tile.modelData.icon; color: ZorvaneTheme.palette.primary }
                ColumnLayout {
                    spacing: 1
                    Layout.fillWidth: true
                    Label { textFormat: Text.PlainText; text: tile.modelData.title; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    Label { textFormat: Text.PlainText; text: tile.modelData.subtitle; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                }
                ZorvaneButton {
                    visible: tile.modelData.canAccept === true
                    text: "Accepter"
                    variant: ZorvaneButton.Text
                    enabled: !root.screenState.busy
                    onClicked: root.screenState.accept(root.modelData.index, tile.index)
                }
                ZorvaneIconButton {
                    visible: tile.modelData.canShowCode === true
                    iconName: "qr_code_2"
                    toolTipText: "Afficher le QR"
                    enabled: !root.screenState.busy
                    onClicked: root.screenState.showCode(root.modelData.index, tile.index)
                }
            }
        }
        ZorvaneButton {
            visible: root.expanded && root.modelData.canBuy === true
            text: "Acheter ce pass"
            variant: ZorvaneButton.Filled
            enabled: !root.screenState.busy
            onClicked: root.screenState.buy(root.modelData.index)
        }
        ZorvaneButton {
            visible: root.expanded && root.modelData.canCancel === true
            text: "Annuler l’offre"
            variant: ZorvaneButton.Text
            enabled: !root.screenState.busy
            onClicked: root.screenState.cancelOffer(root.modelData.index)
        }
        MoneyStepButton {
            objectName: "weekend-pass-refund"
            visible: root.expanded && (root.modelData.refundLabel || "").length > 0
            text: root.modelData.refundLabel || ""
            allowed: !root.screenState.busy
            keepsKeys: root.modelData.refundKeepsKeys === true
            onClicked: root.screenState.refund(root.modelData.index)
        }
        // The refund's outcome, told once beside its button, with its
        // receipt; shown also once the card is folded, or the refund done.
        MoneyStepToldOutcome {
            outcome: root.screenState ? root.screenState.outcome : null
            here: root.modelData.toldHere === true
            bannerName: "weekend-pass-refund-outcome"
            receiptName: "weekend-pass-refund-receipt"
            about: "Ouvrir le reçu du remboursement"
        }
        Repeater {
            model: root.expanded ? (root.modelData.references || []) : []
            delegate: TextEdit {
                required property string modelData
                text: modelData
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
    }
}
