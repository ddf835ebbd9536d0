import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Profile
import Zorvane.Widgets

ProfileReadPage {
    id: root
    objectName: "profile-account-screen"
    page: "account"
    ProfileAccountPanel {
        profile: root.profile
        onCopyRequested: number => root.screenState.copyAccount(number)
        onQrRequested: (number, reference) => { qrSheet.accountNumber = number; qrSheet.formatted = root.profile.formattedAccount; qrSheet.qrText = reference; qrSheet.open() }
    }
    ZorvaneButton {
        objectName: "account-details-change-tier"
        visible: root.profile.canChangeTier === true
        text: "Changer de niveau"
        iconName: "upgrade"
        onClicked: root.screenState.open("/account-rules?section=migration")
    }
    ProfilePanel {
        visible: !root.screenState.isRoot
        padding: 0
        ProfileLink {
            objectName: "profile-account-verification"
            iconName: "shield"
            title: "Vérification et documents"
            subtitle: root.profile.verificationTitle || ""
            last: true
            onClicked: root.screenState.open("/profile/verification")
        }
    }
    ProfileSectionHeading { title: "Informations du compte" }
    ProfileReadFields { rows: root.screenState.fields }
    ProfileNote { visible: !root.screenState.isRoot; text: "La vérification d’identité est distincte de la confirmation du compte." }
    ZorvaneButton { text: "Voir les niveaux et limites"; iconName: "rule"; variant: ZorvaneButton.Outlined; onClicked: root.screenState.open("/account-rules") }
    ProfileAccountQrSheet {
        id: qrSheet
        parent: Overlay.overlay
        onCopyRequested: number => root.screenState.copyAccount(number)
    }
}
