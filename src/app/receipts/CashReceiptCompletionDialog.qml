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
    objectName: "cash-receipt-completion"
    // The operation's title ("Dépôt confirmé", "Remise enregistrée", ...).
    property string operationTitle: ""
    // The receipt (a cashOperationReceipt), or none.
    property var receipt
    property bool current: true
    readonly property bool hasReceipt: printButton.hasReceipt

    modal: true
    closePolicy: Popup.CloseOnEscape
    width: parent ? Math.min(380, parent.width - 32) : 380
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
            text: !dialog.current ? "Rouvrez l’opération depuis votre espace actif."
                : dialog.hasReceipt ? "Souhaitez-vous imprimer un ticket pour cette opération ?"
                : "L’opération est enregistrée."
        }
    }
    // The buttons keep to the dialog's width: from the right edge, the
    // print button first, wrapping under it when both do not fit.
    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        Flow {
            id: buttons
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.top: parent.top
            layoutDirection: Qt.RightToLeft
            spacing: 8
            CashReceiptPrintButton {
                id: printButton
                receipt: dialog.receipt
                current: dialog.current && dialog.visible
                onPrinted: dialog.close()
            }
            ZorvaneButton {
                objectName: "cash-receipt-completion-close"
                variant: ZorvaneButton.Text
                width: Math.min(implicitWidth, buttons.width)
                text: dialog.current && dialog.hasReceipt ? "Terminer sans imprimer" : "Fermer"
                onClicked: dialog.close()
            }
        }
    }
}
