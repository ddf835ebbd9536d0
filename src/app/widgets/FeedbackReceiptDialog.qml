import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The receipt behind a confirmed money operation's "Reçu" action. It shows
// the receipt only while the session it was made in is still current, and
// turns to "Session modifiée" by itself when the session changes.
Dialog {
    id: root
    // Named by its title; the focus goes back to what opened it.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "feedback-receipt-dialog"
    // The receipt of the notice.
    property receiptView receipt
    // The session identity when the notice was made.
    property string noticeIdentity: ""
    // Opens itself for every "Reçu" pressed (the application's one dialog).
    property bool opensOnRequest: false
    // The receipt actions (copy, share, print), given by the receipts
    // module; the loaded item reads `receipt` and `sessionCurrent` here.
    property Component receiptActions: null
    readonly property bool sessionCurrent: OperationFeedbackScope.active
        && OperationFeedbackScope.identity === noticeIdentity

    modal: true
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 32, 520) : 520
    title: sessionCurrent ? "Reçu Zorvane" : "Session modifiée"
    // Drawn by itself: the style's own card is an effect layer that a
    // software-rendered window does not draw.
    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        padding: 20
        bottomPadding: 8
    }

    // Shows a notice's receipt, made in the session of that identity.
    function show(receipt, identity) {
        root.receipt = receipt
        root.noticeIdentity = identity
        root.open()
    }

    Connections {
        target: OperationFeedbackScope
        enabled: root.opensOnRequest
        function onReceiptRequested(receipt, identity) { root.show(receipt, identity) }
    }

    contentItem: ScrollView {
        visible: root.sessionCurrent
        implicitWidth: root.availableWidth
        implicitHeight: root.sessionCurrent ? Math.min(receiptColumn.implicitHeight, 420) : 0
        contentWidth: availableWidth
        clip: true
        Column {
            id: receiptColumn
            width: root.availableWidth
            spacing: 12
            ZorvaneSelectableText {
                objectName: "feedback-receipt-text"
                width: parent.width
                text: !root.sessionCurrent ? "" : (root.receipt.detailText.length > 0 ? root.receipt.detailText : root.receipt.shareText)
                wrapMode: TextEdit.Wrap
                color: ZorvaneTheme.palette.textPrimary
                font.family: ZorvaneTheme.fontFamily
            }
            Loader {
                width: parent.width
                active: root.sessionCurrent && root.receiptActions !== null
                sourceComponent: root.receiptActions
            }
        }
    }
    footer: ZorvaneDialogButtonBox {
        background: null
        ZorvaneButton {
            variant: ZorvaneButton.Text
            text: "Fermer"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        onRejected: root.close()
    }
}
