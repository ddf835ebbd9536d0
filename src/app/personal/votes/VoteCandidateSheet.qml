import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Votes

// The candidature: the account it is tied to, the photo, the public
// profile fields and "Envoyer".
BottomSheet {
    id: root
    property VoteDetailScreenState screenState: null
    readonly property var sheet: screenState ? screenState.candidateSheet : ({})
    heading: "Soumettre ma candidature"
    maxHeightRatio: 0.94
    onOpened: {
        tiktok.text = sheet.tiktok_handle || ""
        instagram.text = sheet.instagram || ""
        facebook.text = sheet.facebook || ""
        youtube.text = sheet.youtube || ""
        city.text = sheet.city || ""
        bio.text = sheet.bio || ""
    }
    onClosed: if (screenState) screenState.dismissSheet()

    ColumnLayout {
        width: parent.width - 40
        x: 20
        spacing: 12
        ZorvaneButton {
            text: "Retour"
            iconName: "arrow_back"
            variant: ZorvaneButton.Text
            onClicked: root.close()
        }
        OperationStatusBanner {
            title: "Compte candidat"
            message: root.sheet.accountLine || ""
            tone: OperationFeedbackTone.Info
            Layout.fillWidth: true
        }
        Label { text: "Photo du candidat"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
        VoteImage {
            Layout.fillWidth: true
            implicitHeight: width / 1.6
            radius: 14
            source: root.sheet.hasPicked ? "" : (root.sheet.photoOnFile || "")
            placeholderIcon: root.sheet.hasPicked ? "image" : "add_photo_alternate"
            Label {
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottomMargin: 10
                visible: root.sheet.hasPicked === true
                textFormat: Text.PlainText
                text: root.sheet.photoName || ""
                color: ZorvaneTheme.palette.textPrimary
            }
        }
        Label {
            visible: (root.sheet.photoError || "").length > 0
            textFormat: Text.PlainText
            text: root.sheet.photoError || ""
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 10
            ZorvaneButton {
                objectName: "vote-candidate-photo"
                text: "Importer une photo"
                iconName: "photo_library"
                variant: ZorvaneButton.Tonal
                onClicked: if (root.screenState) root.screenState.pickPhoto()
            }
            ZorvaneButton {
                visible: root.sheet.hasPicked === true
                text: "Retirer"
                variant: ZorvaneButton.Text
                onClicked: if (root.screenState) root.screenState.removePhoto()
            }
        }
        ZorvaneTextField { id: tiktok; objectName: "vote-candidate-tiktok"; label: "Compte TikTok (facultatif)"; Layout.fillWidth: true }
        ZorvaneTextField { id: instagram; label: "Lien Instagram (facultatif)"; Layout.fillWidth: true }
        ZorvaneTextField { id: facebook; label: "Lien Facebook (facultatif)"; Layout.fillWidth: true }
        ZorvaneTextField { id: youtube; label: "Lien YouTube (facultatif)"; Layout.fillWidth: true }
        ZorvaneTextField { id: city; objectName: "vote-candidate-city"; label: "Ville"; Layout.fillWidth: true }
        ZorvaneTextArea { id: bio; objectName: "vote-candidate-bio"; label: "Presentation"; minimumLines: 2; maximumLines: 4; Layout.fillWidth: true }
        OperationPrimaryButton {
            objectName: "vote-candidate-send"
            label: "Envoyer"
            iconName: "send"
            Layout.fillWidth: true
            onClicked: if (root.screenState) root.screenState.sendCandidature({
                "tiktok_handle": tiktok.text, "instagram": instagram.text, "facebook": facebook.text,
                "youtube": youtube.text, "city": city.text, "bio": bio.text })
        }
        Item { implicitHeight: 8 }
    }
}
