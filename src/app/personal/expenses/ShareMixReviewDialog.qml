import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Expenses

// The review of a shared-expense operation before the PIN; it refuses an
// expired quote and turns stale when the session or the account moves.
ShareMixDialog {
    id: root
    objectName: "sharemix-review-dialog"
    property ShareMixReviewState review: null

    wanted: review !== null && review.open
    title: review ? review.title : ""
    onDismissed: if (review) review.cancel()

    contentItem: ScrollView {
        implicitHeight: Math.min(message.implicitHeight, 480)
        contentWidth: availableWidth
        clip: true
        Label {
            id: message
            objectName: "sharemix-review-message"
            width: parent.width
            text: root.review ? root.review.message : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
        }
    }

    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            objectName: "sharemix-review-confirm"
            visible: root.review !== null && root.review.current
            enabled: root.review !== null && root.review.canConfirm
            text: "Confirmer et saisir mon PIN"
            onClicked: root.review.confirm()
        }
        ZorvaneButton {
            objectName: "sharemix-review-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            onClicked: root.review.cancel()
        }
    }
}
