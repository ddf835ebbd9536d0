import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The receipt behind a confirmed money operation's "Reçu" action. It shows
// the receipt only while the session it was made in is still current.
Dialog {
    id: root
    objectName: "feedback-receipt-dialog"
    property string shareText: ""
    // The session identity when the notice was made.
    property string noticeIdentity: ""
    property bool scopeCurrent: true
    // The receipt actions (copy, share, print), given by the receipts module.
    property Component receiptActions: null
    readonly property bool sessionCurrent: scopeCurrent && OperationFeedbackScope.active
        && OperationFeedbackScope.identity === noticeIdentity

    modal: true
    anchors.centerIn: parent
    title: sessionCurrent ? "Reçu Zorvane" : "Session modifiée"

    contentItem: ScrollView {
        visible: root.sessionCurrent
        implicitWidth: 480
        implicitHeight: root.sessionCurrent ? Math.min(receipt.implicitHeight, 420) : 0
        clip: true
        Column {
            id: receipt
            width: 480
            spacing: 12
            TextEdit {
                width: parent.width
                text: root.shareText
                readOnly: true
                textFormat: TextEdit.PlainText
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                color: ZorvaneTheme.palette.textPrimary
            }
            Loader { active: root.receiptActions !== null; sourceComponent: root.receiptActions }
        }
    }
    footer: DialogButtonBox {
        Button {
            text: "Fermer"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        onRejected: root.close()
    }
}
