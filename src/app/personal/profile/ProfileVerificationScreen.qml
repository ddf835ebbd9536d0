import QtQuick
import QtQuick.Layouts
import Zorvane.Identity
import Zorvane.Profile
import Zorvane.Widgets

ProfileReadPage {
    id: root
    objectName: "profile-verification-screen"
    page: "verification"
    ProfileVerificationPanel {
        title: root.profile.verificationTitle || ""
        explanation: root.profile.verificationExplanation || ""
        tone: root.profile.verificationTone || "neutral"
        onAction: root.screenState.open("/kyc")
    }
    ProfileSectionHeading { title: "Pièces transmises" }
    ProfileReadFields { rows: root.screenState.fields }
    // The user's own documents, through their short-lived signed links.
    SecureIdentityDocuments {
        objectName: "profile-identity-documents"
        userId: root.profile.userId || ""
        profile: root.profile.map || ({})
        allowRootReview: false
        Layout.fillWidth: true
    }
    ProfileNote { text: "Un document transmis n’est pas nécessairement validé. Le statut du dossier est indiqué ci-dessus." }
}
