import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.MoneyStep
import Zorvane.Cagnottes

// The confirmation of a change of a pot's status before its PIN: what will
// happen, with the focus on the confirmation that says what it confirms.
CagnotteFlowDialog {
    id: root
    objectName: "cagnotte-review-dialog"
    property MoneyReviewState review: null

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
                objectName: "cagnotte-review-message"
                text: root.review ? root.review.message : ""
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            // Right to left: the confirmation last, wrapping under a narrow window.
            Flow {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "cagnotte-review-confirm"
                    visible: root.review !== null && root.review.sessionCurrent
                    focus: true
                    text: root.review ? root.review.confirmText : ""
                    enabled: root.review !== null && root.review.canConfirm
                    onClicked: root.review.confirm()
                }
                ZorvaneButton {
                    objectName: "cagnotte-review-cancel"
                    text: "Revenir"
                    variant: ZorvaneButton.Text
                    onClicked: root.review.cancel()
                }
            }
        }
    }
}
