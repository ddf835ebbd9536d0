import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts

// The closing dialog of a cash operation, with the offer to print a ticket
// when the operation gave a receipt. Turns into "Session modifiée" by
// itself once the operation no longer belongs to the visible session.
Dialog {
    id: dialog
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: dialog; name: dialog.title }
    focus: true
    objectName: "cash-receipt-completion"
    // The operation's title ("Dépôt confirmé", "Remise enregistrée", ...).
    property string operationTitle: ""
    // The receipt (a cashOperationReceipt), or none.
    property var receipt
    property bool current: true
    readonly property bool hasReceipt: printButton.hasReceipt

    modal: true
    closePolicy: Popup.CloseOnEscape
    width: 380
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    title: current ? operationTitle : "Session modifiée"
    background: Rectangle {
        radius: 12
        color: ZorvaneTheme.palette.surface
        border.width: 1
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        textFormat: Text.PlainText
        text: dialog.title
        elide: Text.ElideRight
        padding: 12
        leftPadding: dialog.leftPadding
        topPadding: 16
        bottomPadding: 4
        font.pixelSize: 18
        font.weight: Font.Bold
        color: ZorvaneTheme.palette.textPrimary
    }
    contentItem: Item {
        implicitWidth: dialog.availableWidth
        implicitHeight: message.implicitHeight
        Label {
            id: message
            width: dialog.availableWidth
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            textFormat: Text.PlainText
            text: !dialog.current ? "Rouvrez l’opération depuis votre espace actif."
                : dialog.hasReceipt ? "Souhaitez-vous imprimer un ticket pour cette opération ?"
                : "L’opération est enregistrée."
        }
    }
    // The buttons keep to the dialog's width: side by side on the right
    // when both fit, else one above the other across the dialog.
    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        GridLayout {
            id: buttons
            readonly property bool sideBySide:
                closeButton.implicitWidth + printButton.implicitWidth + columnSpacing <= dialog.width - 24
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.top: parent.top
            columns: sideBySide ? 3 : 1
            columnSpacing: 8
            rowSpacing: 8
            Item { visible: buttons.sideBySide; Layout.fillWidth: true }
            ZorvaneButton {
                id: closeButton
                objectName: "cash-receipt-completion-close"
                variant: ZorvaneButton.Text
                text: dialog.current && dialog.hasReceipt ? "Terminer sans imprimer" : "Fermer"
                Layout.fillWidth: !buttons.sideBySide
                onClicked: dialog.close()
            }
            CashReceiptPrintButton {
                id: printButton
                receipt: dialog.receipt
                current: dialog.current && dialog.visible
                Layout.fillWidth: !buttons.sideBySide
                onPrinted: dialog.close()
            }
        }
    }
}
