import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Contacts
import Zorvane.Ticketing
import Zorvane.Tournaments

// Friends' tournaments: the list of the tournaments the member can see, or
// one tournament (its header, the member's team, the calendar and the
// standings). Every value comes formatted from the screen state.
FocusedFlowScaffold {
    id: root
    objectName: "tournament-screen"
    property string tournamentId: ""
    readonly property TournamentScreenState screenState: TournamentScreenState { tournamentId: root.tournamentId }
    readonly property var guard: screenState.guard
    readonly property var view: screenState.detail
    readonly property bool listMode: root.tournamentId.length === 0
    readonly property bool locked: root.screenState.locked
    property int scoring: -1
    property bool openedPage: false

    title: "Tournois entre amis"

    function openRoute(route) {
        if (route.length === 0)
            return
        root.openedPage = true
        WidgetNavigator.push(route)
    }

    // The router shows one page of a branch at a time: a page opened from
    // here was left when this one shows again.
    onVisibleChanged: {
        if (visible && root.openedPage) {
            root.openedPage = false
            root.screenState.returned()
        }
    }

    actions: [
        ZorvaneToolButton {
            objectName: "tournament-refresh"
            enabled: !root.guard.busy
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.load()
        }
    ]

    component SectionTitle: Label {
        textFormat: Text.PlainText
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: 8
    }

    component Line: Label {
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    component Divider: Rectangle {
        implicitHeight: 1
        color: ZorvaneTheme.palette.border
        Layout.fillWidth: true
    }

    // One row of the list, the calendar or the standings.
    component RowCard: ZorvanePressableCard {
        id: card
        property string lead: ""
        property string iconName: ""
        property string heading: ""
        property string detailText: ""
        property string extra: ""
        property string trailing: ""
        tappable: false
        title: heading
        property string actionIcon: ""
        property string actionTip: ""
        property bool actionEnabled: true
        signal action()
        implicitHeight: cardLine.implicitHeight + 28
        Layout.fillWidth: true
        RowLayout {
            id: cardLine
            anchors.fill: parent
            anchors.margins: 14
            spacing: 12
            Label {
                visible: card.lead.length > 0
                textFormat: Text.PlainText
                text: card.lead
                font.bold: true
                font.pixelSize: 18
                color: ZorvaneTheme.palette.primary
                Layout.preferredWidth: 28
                horizontalAlignment: Text.AlignHCenter
            }
            ZorvaneIcon {
                visible: card.iconName.length > 0
                name: card.iconName
                color: ZorvaneTheme.palette.primary
                size: 28
            }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Label {
                    text: card.heading
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Line { visible: text.length > 0; text: card.detailText }
                Label {
                    visible: text.length > 0
                    text: card.extra
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.primary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            Label {
                visible: text.length > 0
                text: card.trailing
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
            }
            ZorvaneIconButton {
                visible: card.actionIcon.length > 0
                iconName: card.actionIcon
                toolTipText: card.actionTip
                enabled: card.actionEnabled
                onClicked: card.action()
            }
        }
    }

    Label {
        objectName: "tournament-signed-out"
        visible: !root.guard.signedIn
        anchors.centerIn: parent
        width: Math.min(760, parent.width - 32)
        text: "Connectez-vous pour ouvrir les tournois."
        color: ZorvaneTheme.palette.textSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    ScrollView {
        id: scroll
        visible: root.guard.signedIn
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: Math.min(760, scroll.availableWidth - 32)
            x: (scroll.availableWidth - width) / 2
            spacing: 16

            Item { implicitHeight: 4 }
            ProgressBar {
                visible: root.guard.loading || root.guard.busy
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "tournament-error"
                visible: root.guard.hasFeedback
                title: "Tournois indisponibles"
                message: root.guard.errorText
                tone: OperationFeedbackTone.Error
                Layout.fillWidth: true
            }

            // ---- the list
            ZorvaneButton {
                objectName: "tournament-publish"
                visible: root.listMode
                text: "Publier un tournoi"
                iconName: "add"
                enabled: !root.guard.busy && root.guard.signedIn
                onClicked: {
                    publishing.active = true
                    publishing.item.open()
                }
            }
            Label {
                objectName: "tournament-empty"
                visible: root.listMode && !root.guard.loading && root.screenState.rows.length === 0
                         && !root.guard.hasFeedback
                text: "Aucun tournoi disponible."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 24
            }
            Repeater {
                model: root.listMode ? root.screenState.rows : []
                delegate: RowCard {
                    required property var modelData
                    required property int index
                    objectName: "tournament-row"
                    iconName: "emoji_events"
                    heading: modelData.title
                    detailText: modelData.subtitle
                    extra: modelData.extra
                    tappable: true
                    onTapped: root.openRoute(root.screenState.routeOf(index))
                }
            }
            ZorvaneButton {
                objectName: "tournament-more"
                visible: root.listMode && root.screenState.hasMore
                text: "Voir plus"
                variant: ZorvaneButton.Text
                enabled: !root.guard.loading
                onClicked: root.screenState.loadMore()
                Layout.alignment: Qt.AlignHCenter
            }

            // ---- one tournament
            ColumnLayout {
                objectName: "tournament-detail"
                visible: !root.listMode && root.screenState.hasDetail
                spacing: 12
                Layout.fillWidth: true

                Label {
                    objectName: "tournament-title"
                    text: root.view.title || ""
                    textFormat: Text.PlainText
                    font.pixelSize: 26
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Line { text: root.view.place || "" }
                Line { text: root.view.period || "" }
                Label {
                    visible: root.view.cancelled === true
                    text: "Tournoi annulé"
                    font.bold: true
                    color: ZorvaneTheme.palette.danger
                    Layout.fillWidth: true
                }
                Line { visible: text.length > 0; text: root.view.description || "" }
                Line { visible: text.length > 0; text: root.view.fee || "" }
                Line { text: root.view.players || "" }
                Divider {}

                SectionTitle { text: "Mon équipe" }
                Line {
                    visible: root.view.hasTeam !== true
                    text: "Vous n’êtes dans aucune équipe de ce tournoi."
                }
                ZorvaneButton {
                    objectName: "tournament-create-team"
                    visible: root.view.hasTeam !== true && root.view.salesOpen === true
                    text: "Créer une équipe"
                    iconName: "group_add"
                    enabled: !root.locked
                    onClicked: {
                        textDialog.title = "Créer une équipe"
                        textDialog.labels = ["Nom de l’équipe"]
                        textDialog.scores = false
                        root.scoring = -1
                        textDialog.open()
                    }
                }
                Label {
                    objectName: "tournament-team"
                    visible: root.view.hasTeam === true
                    text: root.view.teamLine || ""
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                RowLayout {
                    visible: root.view.invited === true
                    spacing: 8
                    ZorvaneButton {
                        objectName: "tournament-accept"
                        text: "Accepter"
                        enabled: !root.locked && root.view.salesOpen === true
                        onClicked: root.screenState.respond(true)
                    }
                    ZorvaneButton {
                        objectName: "tournament-refuse"
                        text: "Refuser"
                        variant: ZorvaneButton.Text
                        enabled: !root.locked
                        onClicked: root.screenState.respond(false)
                    }
                }
                Repeater {
                    model: root.view.members || []
                    delegate: RowCard {
                        required property var modelData
                        iconName: "person"
                        heading: modelData.name
                        detailText: modelData.subtitle
                        actionIcon: modelData.removable ? "person_remove" : ""
                        actionTip: "Retirer ce membre"
                        actionEnabled: !root.locked
                        onAction: root.screenState.removeMember(modelData.memberId)
                    }
                }
                ZorvaneButton {
                    objectName: "tournament-invite"
                    visible: root.view.canInvite === true
                    text: "Inviter un contact"
                    iconName: "person_add"
                    variant: ZorvaneButton.Tonal
                    enabled: !root.locked
                    onClicked: picker.open()
                }
                ZorvaneButton {
                    objectName: "tournament-pay"
                    visible: root.view.showPay === true
                    text: "Payer l’inscription de l’équipe"
                    iconName: "payments"
                    enabled: !root.locked && root.view.canPay === true
                    onClicked: root.screenState.payRegistration()
                }
                ZorvaneButton {
                    objectName: "tournament-leave"
                    visible: root.view.canLeave === true
                    text: "Quitter l’équipe"
                    variant: ZorvaneButton.Outlined
                    enabled: !root.locked
                    onClicked: root.screenState.leave()
                }
                ZorvaneButton {
                    objectName: "tournament-sharemix"
                    visible: root.view.captain === true && root.view.registered === true && root.view.cancelled !== true
                    text: "Répartir la dépense dans Sharemix"
                    iconName: "call_split"
                    variant: ZorvaneButton.Outlined
                    enabled: !root.locked
                    onClicked: root.openRoute("/sharemix")
                }
                ZorvaneButton {
                    objectName: "tournament-reconfirm"
                    visible: root.view.canReconfirm === true
                    text: "Reconfirmer l’inscription"
                    iconName: "verified_user"
                    variant: ZorvaneButton.Tonal
                    enabled: !root.locked
                    onClicked: root.screenState.reauthorize()
                }
                ZorvaneButton {
                    objectName: "tournament-refund"
                    visible: root.view.canRefund === true
                    text: "Demander le remboursement"
                    iconName: "undo"
                    variant: ZorvaneButton.Tonal
                    enabled: !root.locked
                    onClicked: root.screenState.refund()
                }
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: text.length > 0
                    text: root.view.orderReference || ""
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: TextEdit.Wrap
                    Layout.fillWidth: true
                }
                Divider {}

                SectionTitle { text: "Calendrier" }
                ZorvaneButton {
                    objectName: "tournament-schedule"
                    visible: root.view.canSchedule === true
                    text: "Programmer un match"
                    iconName: "event"
                    variant: ZorvaneButton.Tonal
                    enabled: !root.locked
                    onClicked: {
                        scheduleDialog.teams = root.view.standings || []
                        scheduleDialog.startsAt = ""
                        scheduleDialog.errorText = ""
                        scheduleDialog.open()
                    }
                }
                Line {
                    visible: (root.view.matches || []).length === 0
                    text: "Aucun match programmé."
                }
                Repeater {
                    model: root.view.matches || []
                    delegate: RowCard {
                        required property var modelData
                        required property int index
                        objectName: "tournament-match"
                        iconName: "sports_soccer"
                        heading: modelData.title
                        detailText: modelData.subtitle
                        actionIcon: modelData.scorable ? "edit" : ""
                        actionTip: "Saisir le score"
                        actionEnabled: !root.locked
                        onAction: {
                            textDialog.title = "Résultat du match"
                            textDialog.labels = [modelData.teamA, modelData.teamB]
                            textDialog.scores = true
                            root.scoring = index
                            textDialog.open()
                        }
                    }
                }

                SectionTitle { text: "Classement" }
                Line {
                    visible: (root.view.standings || []).length === 0
                    text: "Aucune équipe inscrite."
                }
                Repeater {
                    model: root.view.standings || []
                    delegate: RowCard {
                        required property var modelData
                        objectName: "tournament-standing"
                        lead: modelData.rank
                        heading: modelData.name
                        detailText: modelData.subtitle
                        trailing: modelData.points
                    }
                }
                ZorvaneButton {
                    objectName: "tournament-cancel"
                    visible: root.view.canCancel === true
                    text: "Annuler le tournoi"
                    iconName: "cancel"
                    variant: ZorvaneButton.Outlined
                    enabled: !root.locked
                    onClicked: root.screenState.cancelTournament()
                }
                ZorvaneButton {
                    objectName: "tournament-payout"
                    visible: root.view.canPayout === true
                    text: "Verser les inscriptions"
                    iconName: "account_balance_wallet"
                    enabled: !root.locked
                    onClicked: root.screenState.payout()
                }
            }
            Label {
                objectName: "tournament-notice"
                visible: root.guard.noticeText.length > 0
                text: root.guard.noticeText
                textFormat: Text.PlainText
                color: root.screenState.noticeSuccess ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            // The registration's outcome, told once, and its receipt: the
            // page has no field of its own, every place is told here.
            OperationStatusBanner {
                id: registrationOutcome
                objectName: "tournament-registration-outcome"
                readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                    target: registrationOutcome
                    shown: registrationOutcome.visible
                }
                visible: root.screenState.outcome.shown
                title: root.screenState.outcome.title
                message: root.screenState.outcome.text
                tone: root.screenState.outcome.tone
                retryable: false
                Layout.fillWidth: true
            }
            ReceiptOfferButton {
                objectName: "tournament-registration-receipt"
                offered: root.screenState.outcome.hasReceipt
                onClicked: root.screenState.outcome.openReceipt()
            }
            Item { implicitHeight: 16 }
        }
    }

    // The publication's form lives while its dialog is open: closing it
    // forgets what it held.
    Loader {
        id: publishing
        active: false
        sourceComponent: TournamentPublishDialog {
            parent: Overlay.overlay
            page: root.screenState
            onClosed: Later.call(publishing, () => { publishing.active = false })
            onPublished: (eventId) => root.openRoute(root.screenState.routeOfTournament(eventId))
        }
    }
    TournamentAcceptDialog {
        parent: Overlay.overlay
        review: root.screenState.review
    }
    TournamentTextDialog {
        id: textDialog
        parent: Overlay.overlay
        screenState: root.screenState
        onSaved: (texts) => {
            if (root.scoring >= 0)
                root.screenState.enterScore(root.scoring, texts[0], texts[1])
            else
                root.screenState.createTeam(texts[0])
        }
    }
    TournamentScheduleDialog {
        id: scheduleDialog
        parent: Overlay.overlay
        screenState: root.screenState
        onScheduled: (teamA, teamB, startsAt) => root.screenState.schedule(teamA, teamB, startsAt)
    }
    ZorvaneContactPicker {
        id: picker
        objectName: "tournament-contact-picker"
        parent: Overlay.overlay
        onPicked: (contact) => root.screenState.invite(contact.contactId)
    }
}
