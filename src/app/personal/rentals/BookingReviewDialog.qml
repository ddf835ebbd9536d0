import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Rentals

// The review before a decision or a payment: its lines while the session,
// the account and the quote hold, else "Vérification expirée" with
// "Retour" only. A tap outside counts as "Retour".
BookingDialog {
    id: root
    objectName: "booking-review-dialog"
    property BookingReviewState review: null

    wanted: review !== null && review.open
    title: review ? review.title : ""
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onDismissed: if (review) review.close()

    contentItem: ScrollView {
        implicitHeight: Math.min(column.implicitHeight, 420)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 8
            visible: root.review !== null && root.review.current
            Repeater {
                model: root.review ? root.review.lines : []
                delegate: Label {
                    required property string modelData
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            objectName: "booking-review-back"
            text: "Retour"
            variant: ZorvaneButton.Text
            onClicked: root.review.close()
        }
        ZorvaneButton {
            objectName: "booking-review-confirm"
            visible: root.review !== null && root.review.current
            enabled: root.review !== null && root.review.canConfirm
            text: root.review ? root.review.confirmLabel : ""
            variant: ZorvaneButton.Filled
            onClicked: root.review.confirm()
        }
    }
}
