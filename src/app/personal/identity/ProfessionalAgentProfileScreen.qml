import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Identity

// The professional agent's identity page: who the agent is, the badge
// buttons, the founder's request, identity verification and the settings.
FocusedFlowScaffold {
    id: root
    objectName: "agent-profile-screen"
    title: "Profil d’agent"
    showBack: false
    property bool current: true
    property bool awaitingKyc: false
    property AuthProvider auth: WalletApp.auth
    readonly property AgentProfileScreenState screenState: AgentProfileScreenState {}
    readonly property var review: root.auth ? root.auth.kycProfileReviewSummary : ({})

    // Back from the wizard (the page is current again): the profile is read
    // again only for the same user in the same session.
    onCurrentChanged: {
        if (current && awaitingKyc) {
            awaitingKyc = false
            screenState.kycClosed()
        }
    }
    function openKyc() {
        const route = screenState.openKyc()
        awaitingKyc = true
        WidgetNavigator.push(route)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(parent.width - 32, 760)
            x: (parent.width - width) / 2
            y: 16
            spacing: 16

            ZorvaneIcon {
                name: "badge"
                size: 56
                color: ZorvaneTheme.palette.primary
                Layout.alignment: Qt.AlignHCenter
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    objectName: "agent-profile-name"
                    text: root.screenState.title
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 22
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ContextualInfoButton {
                    title: root.screenState.title
                    message: "Cette identité professionnelle donne accès à vos fonctions autorisées et aux comptes Zorvane qui vous sont affectés. Vos opérations sont enregistrées à votre nom sur le compte concerné."
                }
            }
            Label {
                objectName: "agent-profile-personal-note"
                textFormat: Text.PlainText
                text: root.screenState.personalNote
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ProfessionalBadgeActions {
                compact: false
                Layout.fillWidth: true
            }
            FounderRoleRequestPanel {
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "agent-profile-kyc"
                visible: !root.review || !root.review.stage
                variant: ZorvaneButton.Outlined
                text: "Vérification d’identité"
                onClicked: root.openKyc()
            }
            KycReviewNotice {
                visible: !!root.review && !!root.review.stage
                review: root.review
                hasAction: true
                onAction: root.openKyc()
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "agent-profile-settings"
                variant: ZorvaneButton.Outlined
                text: "Réglages de votre identité"
                onClicked: WidgetNavigator.push("/settings")
            }
            ZorvaneButton {
                objectName: "agent-profile-security"
                variant: ZorvaneButton.Outlined
                text: "Sécurité et connexions"
                onClicked: WidgetNavigator.push("/settings/security")
            }
        }
    }
}
