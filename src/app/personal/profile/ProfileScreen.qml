import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Contacts
import Zorvane.Identity
import Zorvane.Shell
import Zorvane.Signin
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Profile

// The profile home: the header, the four tabs and their content, and the
// account's settings, lock and sign-out.
FocusedFlowScaffold {
    id: root
    objectName: "profile-screen"
    title: "Mon profil"
    showBack: false
    maxWidth: 720
    readonly property ProfilePageState screenState: ProfilePageState { page: "home"; current: root.current }
    readonly property ProfileAvatarMenuState session: ProfileAvatarMenuState {}
    readonly property var profile: screenState.profile
    actions: [
        ZorvaneIconButton {
            objectName: "profile-debt-action"
            visible: root.profile.mayOpenDebts === true
            iconName: "request_quote"
            toolTipText: "Dettes"
            Accessible.name: "Dettes"
            onClicked: root.screenState.open("/debts")
        },
        ZorvaneToolButton {
            objectName: "profile-settings-action"
            contentItem: ZorvaneIcon { name: "settings"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Réglages"
            Accessible.name: "Réglages"
            onClicked: root.screenState.open("/settings")
        }
    ]

    Connections {
        target: root.screenState
        function onOpenRequested(route) { WidgetNavigator.push(route) }
        function onEditChoicesRequested() { editChoices.open() }
    }

    flowBody: Item {
        anchors.fill: parent
        BusyIndicator {
            objectName: "profile-loading"
            visible: root.screenState.loading
            running: visible
            anchors.centerIn: parent
            Accessible.name: "Chargement du profil"
        }
        ProfileLoadError {
            visible: !root.screenState.loading && (root.screenState.failed || !root.screenState.hasProfile)
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            onRetry: root.screenState.load()
        }
        Flickable {
            id: flick
            objectName: "profile-social-scroll"
            visible: !root.screenState.loading && root.screenState.hasProfile
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 40
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: if (contentY < -70) root.screenState.load()
            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: flick.width - 32
                spacing: 14

                ProfileSocialHeader {
                    profile: root.profile
                    rootVerified: root.profile.rootVerified === true
                    showQr: root.profile.wallet === true && root.profile.signedIn === true && root.profile.mayReceive === true
                    onEditRequested: root.screenState.edit()
                    onQrRequested: root.screenState.open("/receive")
                }
                KycReviewNotice {
                    objectName: "profile-review-notice"
                    visible: root.profile.reviewShown === true
                    review: root.profile.review || ({})
                    hasAction: true
                    onAction: root.screenState.open(root.profile.reviewRoute)
                    Layout.fillWidth: true
                }
                ProfileCompletionReminder {
                    visible: root.profile.reminderShown === true
                    completion: root.profile.completion || ({})
                    reviewPending: root.profile.reviewPending === true
                    onOpen: route => root.screenState.open(route)
                    Layout.fillWidth: true
                }
                ZorvaneSectionTabs {
                    objectName: "profile-tabs"
                    values: ["about", "account", "circles", "contacts"]
                    selected: root.screenState.tab
                    labelOf: value => ({ about: "À propos", account: "Mon compte", circles: "Mes cercles", contacts: "Mes contacts" })[value]
                    keyOf: value => "profile-" + value + "-tab"
                    onTabSelected: value => root.screenState.tab = value
                    Layout.fillWidth: true
                }
                ProfileAboutTab {
                    visible: root.screenState.tab === "about"
                    screenState: root.screenState
                }
                ProfileAccountTab {
                    visible: root.screenState.tab === "account"
                    screenState: root.screenState
                    onLockRequested: root.screenState.lockNow()
                    onSignOutRequested: signOut.ask("Se déconnecter ?", "Vous devrez vous reconnecter pour accéder à votre compte.", "Se déconnecter")
                    onQrRequested: (number, reference) => { qrSheet.accountNumber = number; qrSheet.formatted = root.profile.formattedAccount; qrSheet.qrText = reference; qrSheet.open() }
                }
                ProfilePanel {
                    id: circlesPanel
                    objectName: "profile-circles-content"
                    visible: root.screenState.tab === "circles"
                    readonly property int columns: root.screenState.circleColumns(width - 2 * padding, WidgetStyle.textScale)
                    ProfileSectionHeading { title: "Projets et activités" }
                    ProfileNote { visible: root.screenState.circles.length === 0; text: "Aucune activité personnelle disponible pour ce profil." }
                    Flow {
                        id: circleGrid
                        objectName: "profile-circles-grid"
                        visible: root.screenState.circles.length > 0
                        spacing: 10
                        Layout.fillWidth: true
                        // Fixed tile widths from the panel's width: no size
                        // feeds back into the layout.
                        readonly property real tileWidth: (width - 10 * (circlesPanel.columns - 1)) / circlesPanel.columns
                        Repeater {
                            model: root.screenState.circles
                            ProfileCircleTile {
                                required property var modelData
                                objectName: "profile-circle-" + modelData.route
                                width: circleGrid.tileWidth
                                iconName: modelData.icon
                                label: modelData.label
                                onClicked: root.screenState.open(modelData.route)
                            }
                        }
                    }
                }
                Loader {
                    objectName: "profile-contacts-directory"
                    active: root.screenState.tab === "contacts" && root.profile.showsDirectory === true
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: BeneficiariesScreen { embedded: true; bottomInset: 28 }
                }
                ProfilePanel {
                    objectName: "profile-contacts-content"
                    visible: root.screenState.tab === "contacts" && root.profile.showsDirectory !== true
                    ProfileSectionHeading { title: "Répertoire Zorvane" }
                    ProfileNote { text: "Le répertoire personnel n’est pas accessible avec ce profil." }
                }
            }
        }
        Label {
            objectName: "profile-notice"
            visible: root.screenState.noticeText.length > 0
            textFormat: Text.PlainText
            text: root.screenState.noticeText
            color: ZorvaneTheme.palette.textPrimary
            padding: 12
            background: Rectangle { color: ZorvaneTheme.palette.surface; radius: 8; border.color: ZorvaneTheme.palette.border }
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottomMargin: 16
        }
    }

    ProfileEditChoicesSheet {
        id: editChoices
        parent: Overlay.overlay
        onChosen: section => root.screenState.editSection(section)
    }
    ProfileAccountQrSheet {
        id: qrSheet
        parent: Overlay.overlay
        onCopyRequested: number => root.screenState.copyAccount(number)
    }
    ConfirmAccountActionDialog {
        id: signOut
        parent: Overlay.overlay
        onAnswered: confirmed => { if (confirmed) root.session.signOut() }
    }
}
