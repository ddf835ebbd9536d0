import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// Where the identity dossier stands: the stage title and its explanation in
// a status banner and, when the caller gives an action, a link to follow it.
ColumnLayout {
    id: root
    objectName: "kyc-profile-review"
    // The review as the authentication holder hands it out:
    // {stage, level, title, description}.
    property var review: ({})
    property bool hasAction: false
    signal action()

    readonly property string stage: review && review.stage ? review.stage : ""
    spacing: 8

    OperationStatusBanner {
        objectName: "kyc-review-banner"
        Layout.fillWidth: true
        title: root.review && root.review.title ? root.review.title : ""
        message: root.review && root.review.description ? root.review.description : ""
        tone: root.stage === "verified" ? OperationFeedbackTone.Success
            : root.stage === "needsCorrection" ? OperationFeedbackTone.Warning
            : OperationFeedbackTone.Pending
    }

    ZorvaneButton {
        objectName: "kyc-review-action"
        visible: root.hasAction
        variant: ZorvaneButton.Text
        text: root.stage === "rootApproval" || root.stage === "identityReview"
            ? "Suivre le dossier" : "Vérification d’identité"
        onClicked: root.action()
    }
}
