import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.GroupFinance
import Zorvane.Family

// The user's households, the invitations waiting for his answer and his
// family receipts; opened for a contact, only the households he owns.
FocusedFlowScaffold {
    id: root
    objectName: "family-screen"
    property var contact: null
    readonly property FamilyScreenState screenState: FamilyScreenState { contact: root.contact }
    readonly property var guard: screenState.guard
    readonly property bool forContact: screenState.contactReference.length > 0
    property bool openedPage: false
    property int tab: 0

    title: "Famille Zorvane"

    function openFamily(familyId) {
        if (familyId.length === 0)
            return
        root.openedPage = true
        if (root.forContact)
            WidgetNavigator.pushWith("/family/" + encodeURIComponent(familyId), root.contact)
        else
            WidgetNavigator.push("/family/" + encodeURIComponent(familyId))
    }

    onVisibleChanged: {
        if (!visible)
            return
        if (root.openedPage) {
            root.openedPage = false
            root.screenState.load()
        }
    }

    Connections {
        target: root.screenState
        function onOpenRequested(familyId) { root.openFamily(familyId) }
    }

    actions: [
        ZorvaneToolButton {
            objectName: "family-refresh"
            enabled: !root.guard.busy && !root.guard.loading
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.load()
        }
    ]

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: scroll.availableWidth - 32
            x: 16
            spacing: 14

            Item { implicitHeight: 4 }
            OperationIntro {
                title: "Organiser les versements du foyer"
                message: "Le responsable confirme chaque versement avec son PIN. Les budgets suivent les montants versés par Famille."
                icon: "family_restroom"
                Layout.fillWidth: true
            }
            Label {
                visible: root.forContact
                text: "Choisissez un foyer dont vous êtes responsable pour inviter ce contact."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "family-create"
                text: "Créer un foyer"
                iconName: "add"
                enabled: root.screenState.canCreate
                onClicked: root.screenState.create()
            }
            OperationStatusBanner {
                visible: root.guard.hasFeedback
                title: root.guard.feedbackTitle
                message: root.guard.errorText
                tone: OperationFeedbackTone.Error
                retryable: root.guard.canRetry
                onRetry: root.guard.retry()
                Layout.fillWidth: true
            }
            // An invitation answered, told once above the tabs.
            OperationStatusBanner {
                objectName: "family-outcome"
                visible: root.screenState.outcome.shown && !root.screenState.creation.open
                title: root.screenState.outcome.title
                message: root.screenState.outcome.text
                tone: root.screenState.outcome.tone
                retryable: false
                Layout.fillWidth: true
            }
            ZorvaneTabBar {
                objectName: "family-tabs"
                currentIndex: root.tab
                onCurrentIndexChanged: root.tab = currentIndex
                Layout.fillWidth: true
                ZorvaneTabButton { text: "Mes foyers" }
                ZorvaneTabButton { text: "Invitations" }
                ZorvaneTabButton { text: "Mes reçus" }
            }
            ProgressBar {
                visible: root.guard.loading && root.guard.signedIn
                indeterminate: true
                Layout.fillWidth: true
            }

            Label {
                readonly property var rows: root.tab === 0 ? root.screenState.households
                                          : root.tab === 1 ? root.screenState.invitations : root.screenState.receipts
                objectName: "family-empty"
                visible: !root.guard.loading && rows.length === 0
                textFormat: Text.PlainText
                text: root.tab === 0 ? (root.forContact ? "Vous pouvez créer un foyer pour inviter ce contact."
                                                        : "Aucun foyer actif pour le moment.")
                    : root.tab === 1 ? "Vos invitations à accepter apparaîtront ici."
                    : "Vos reçus de versements restent ici, même après un départ ou une révocation."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 24
            }

            Repeater {
                model: root.tab === 0 ? root.screenState.households : []
                delegate: FamilyCard {
                    required property var modelData
                    card: modelData
                    tappable: true
                    Layout.fillWidth: true
                    onTapped: root.openFamily(modelData.familyId)
                }
            }

            Repeater {
                model: root.tab === 1 ? root.screenState.invitations : []
                delegate: Rectangle {
                    id: invitation
                    required property var modelData
                    required property int index
                    radius: 16
                    color: ZorvaneTheme.palette.surface
                    border.color: ZorvaneTheme.palette.border
                    implicitHeight: invitationColumn.implicitHeight + 28
                    Layout.fillWidth: true
                    ColumnLayout {
                        id: invitationColumn
                        anchors.fill: parent
                        anchors.margins: 14
                        spacing: 6
                        Label {
                            text: invitation.modelData.title
                            textFormat: Text.PlainText
                            font.bold: true
                            font.pixelSize: 16
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            text: invitation.modelData.owner
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Label {
                            text: "Acceptez avec votre PIN avant d’accéder au foyer. Aucune autorisation de débiter le responsable n’est accordée."
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: invitation.modelData.consentRequired
                            text: "Le responsable doit renouveler cette invitation après la protection ou la récupération de son compte."
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.danger
                            Layout.fillWidth: true
                        }
                        Flow {
                            spacing: 8
                            Layout.fillWidth: true
                            ZorvaneButton {
                                objectName: "family-invitation-accept"
                                text: "Accepter l’invitation"
                                enabled: root.screenState.canAnswer && !invitation.modelData.consentRequired
                                onClicked: root.screenState.answer(invitation.index, true)
                            }
                            ZorvaneButton {
                                objectName: "family-invitation-decline"
                                text: "Refuser l’invitation"
                                variant: ZorvaneButton.Outlined
                                enabled: root.screenState.canAnswer
                                onClicked: root.screenState.answer(invitation.index, false)
                            }
                        }
                    }
                }
            }

            Repeater {
                model: root.tab === 2 ? root.screenState.receipts : []
                delegate: FamilyReceiptCard {
                    required property var modelData
                    card: modelData
                    current: root.guard.signedIn
                    Layout.fillWidth: true
                }
            }

            ZorvaneButton {
                objectName: "family-more"
                visible: root.screenState.hasMore[root.tab] === true
                text: root.screenState.loadingMore ? "Chargement…" : "Charger plus"
                variant: ZorvaneButton.Text
                enabled: !root.guard.loading && !root.screenState.loadingMore
                onClicked: root.screenState.loadMore(root.tab)
                Layout.alignment: Qt.AlignHCenter
            }

            Label {
                objectName: "family-notice"
                visible: root.guard.noticeText.length > 0
                text: root.guard.noticeText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Item { implicitHeight: 16 }
        }
    }

    FamilyCreateDialog { form: root.screenState.creation }
}
