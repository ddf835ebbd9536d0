import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.GiftCards

// The review of a gift quote before the PIN.
ZorvaneDialogSheet {
    id: root
    objectName: "gift-review-dialog"
    property GiftReviewState review: null
    readonly property bool live: review !== null && review.current

    shown: review !== null && review.open
    title: review ? review.title : ""
    onDismissed: if (review) review.close()

    Label {
        objectName: "gift-review-text"
        text: root.review ? root.review.text : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        ZorvaneButton {
            objectName: "gift-review-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            onClicked: root.review.close()
        }
        ZorvaneButton {
            objectName: "gift-review-confirm"
            visible: root.live
            enabled: root.review !== null && root.review.fresh
            text: "Confirmer et saisir mon PIN"
            variant: ZorvaneButton.Filled
            onClicked: root.review.confirm()
        }
    }
}
