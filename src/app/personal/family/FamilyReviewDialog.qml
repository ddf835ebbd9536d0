import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Family

// The review of a household change before the PIN.
FamilyDialog {
    id: root
    objectName: "family-review-dialog"
    property FamilyReviewState review: null
    readonly property bool live: review !== null && review.current

    wanted: review !== null && review.open
    title: review ? review.title : ""
    onDismissed: if (review) review.close()

    contentItem: ScrollView {
        implicitHeight: Math.min(reviewText.implicitHeight, 460)
        contentWidth: availableWidth
        clip: true
        Label {
            id: reviewText
            objectName: "family-review-text"
            width: parent.width
            text: root.review ? root.review.text : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
        }
    }

    footer: ZorvaneDialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            objectName: "family-review-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            onClicked: root.review.close()
        }
        ZorvaneButton {
            objectName: "family-review-confirm"
            visible: root.live
            enabled: root.review !== null && root.review.fresh
            text: "Confirmer et saisir mon PIN"
            variant: ZorvaneButton.Filled
            onClicked: root.review.confirm()
        }
    }
}
