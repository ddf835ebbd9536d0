import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.MoneyStep

// The review of an operation of the event sheet before its PIN: what will
// happen and, for a quote, until when it holds.
TicketFlowDialog {
    id: root
    objectName: "ticket-review-dialog"
    property MoneyReviewState review: null

    preferredWidth: 480
    wanted: review !== null && review.open
    title: review ? review.title : ""
    onDismissed: if (review) review.cancel()

    contentItem: ScrollView {
        implicitHeight: Math.min(body.implicitHeight, 520)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: root.availableWidth
            spacing: 16
            Label {
                objectName: "ticket-review-message"
                text: root.review ? root.review.message : ""
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Flow {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "ticket-review-confirm"
                    visible: root.review !== null && root.review.sessionCurrent
                    text: "Confirmer et saisir mon PIN"
                    enabled: root.review !== null && root.review.canConfirm
                    onClicked: root.review.confirm()
                }
                ZorvaneButton {
                    text: "Annuler"
                    variant: ZorvaneButton.Text
                    onClicked: root.review.cancel()
                }
            }
        }
    }
}
