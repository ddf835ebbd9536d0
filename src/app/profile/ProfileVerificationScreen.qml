import QtQuick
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
    ProfileNote { text: "Un document transmis n’est pas nécessairement validé. Le statut du dossier est indiqué ci-dessus." }
}
