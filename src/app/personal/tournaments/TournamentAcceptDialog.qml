import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.MoneyStep
import Zorvane.Ticketing

// What a money step of the tournament will do, before it goes on: the
// member goes back or accepts; closing it otherwise goes back.
TicketFlowDialog {
    id: root
    objectName: "tournament-accept-dialog"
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
                objectName: "tournament-accept-text"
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
                    objectName: "tournament-accept-continue"
                    visible: root.review !== null && root.review.sessionCurrent
                    text: "Accepter et continuer"
                    enabled: root.review !== null && root.review.canConfirm
                    onClicked: root.review.confirm()
                }
                ZorvaneButton {
                    text: "Retour"
                    variant: ZorvaneButton.Text
                    onClicked: root.review.cancel()
                }
            }
        }
    }
}
