import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Ticketing

// The ticketing home, for events ("Billetterie") or for transport offers
// ("Transport"): three tabs, the ways in (a pasted link, the creation of an
// event or the publication of an offer) and the pages of each item.
FocusedFlowScaffold {
    id: root
    objectName: "ticketing-screen"
    property bool transportMode: false
    readonly property TicketingScreenState screenState: TicketingScreenState { transport: root.transportMode }
    readonly property var guard: screenState.guard
    readonly property bool transport: screenState.transport
    property bool openedPage: false
    property int tab: 0
    readonly property var rows: root.tab === 0 ? root.screenState.offers
                              : root.tab === 1 ? root.screenState.tickets : root.screenState.own
    readonly property var tabTitles: root.transport ? ["Trajets", "Mes titres", "Espace opérateur"]
                                                    : ["Événements", "Mes billets", "Mes événements"]
    readonly property var emptyTexts: root.transport
        ? ["Aucune offre de transport disponible pour le moment.",
           "Vos titres et abonnements apparaîtront ici après l’achat.",
           "Aucune offre publiée ni aucun mandat de contrôle."]
        : ["Aucun événement publié pour le moment.",
           "Vos billets apparaîtront ici. Ouvrez une fiche pour retrouver vos commandes et remboursements.",
           "Vous n’avez pas encore créé d’événement."]

    title: root.transport ? "Transport" : "Billetterie"

    function openRoute(route) {
        if (route.length === 0)
            return
        root.openedPage = true
        WidgetNavigator.push(route)
    }
    function create() {
        if (!root.guard.signedIn)
            return
        const dialog = createDialog.createObject(root, { generation: root.screenState.generation })
        dialog.start(root.guard.actorId, root.transport)
    }

    onVisibleChanged: {
        if (!visible)
            return
        if (root.openedPage) {
            root.openedPage = false
            root.screenState.returned()
        }
    }

    actions: [
        ZorvaneToolButton {
            objectName: "ticketing-refresh"
            enabled: !root.guard.loading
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
            width: Math.min(760, scroll.availableWidth - 32)
            x: (scroll.availableWidth - width) / 2
            spacing: 14

            Item { implicitHeight: 4 }
            OperationIntro {
                title: root.transport ? "Titres et abonnements" : "Vos événements Zorvane"
                message: root.transport
                         ? "Choisissez un trajet et présentez votre QR au contrôle à l’embarquement."
                         : "Réservez vos places ou organisez un événement. Les recettes restent réservées jusqu’à sa fin."
                icon: root.transport ? "directions_bus" : "confirmation_number"
                Layout.fillWidth: true
            }

            Flow {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "ticketing-create"
                    visible: !root.transport || root.screenState.canPublish
                    text: root.transport ? "Publier une offre" : "Créer un événement"
                    iconName: "add"
                    enabled: root.guard.signedIn
                    onClicked: root.create()
                }
                ZorvaneButton {
                    objectName: "ticketing-open-link"
                    visible: !root.transport
                    text: "Ouvrir un lien"
                    iconName: "link"
                    variant: ZorvaneButton.Tonal
                    onClicked: linkDialog.open()
                }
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

            ZorvaneTabBar {
                id: tabs
                objectName: "ticketing-tabs"
                currentIndex: root.tab
                onCurrentIndexChanged: root.tab = currentIndex
                Layout.fillWidth: true
                Repeater {
                    model: root.tabTitles
                    delegate: ZorvaneTabButton {
                        required property string modelData
                        text: modelData
                        width: implicitWidth
                    }
                }
            }
            ProgressBar {
                visible: root.guard.loading
                indeterminate: true
                Layout.fillWidth: true
            }

            Flow {
                visible: !root.transport && root.tab < 2
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "ticketing-weekend-passes"
                    text: "Pass du week-end"
                    iconName: "weekend"
                    variant: ZorvaneButton.Outlined
                    enabled: root.guard.signedIn
                    onClicked: root.openRoute("/ticket-events/weekend-passes")
                }
                ZorvaneButton {
                    objectName: "ticketing-tournaments"
                    text: "Tournois entre amis"
                    iconName: "emoji_events"
                    variant: ZorvaneButton.Outlined
                    enabled: root.guard.signedIn
                    onClicked: root.openRoute("/ticket-events/tournaments")
                }
            }

            Label {
                objectName: "ticketing-empty"
                visible: !root.guard.loading && root.rows.length === 0
                textFormat: Text.PlainText
                text: root.emptyTexts[root.tab]
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 24
            }

            Repeater {
                model: root.tab === 1 ? root.rows : []
                delegate: Rectangle {
                    id: orderRow
                    required property var modelData
                    required property int index
                    radius: 16
                    color: ZorvaneTheme.palette.surface
                    border.color: ZorvaneTheme.palette.border
                    implicitHeight: orderLine.implicitHeight + 28
                    Layout.fillWidth: true
                    ZorvaneTile {
                        anchors.fill: parent
                        radius: orderRow.radius
                        text: orderRow.modelData.title
                        onClicked: root.openRoute(root.screenState.routeOf(1, orderRow.index))
                    }
                    RowLayout {
                        id: orderLine
                        anchors.fill: parent
                        anchors.margins: 14
                        spacing: 12
                        ColumnLayout {
                            spacing: 4
                            Layout.fillWidth: true
                            Label {
                                text: orderRow.modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                color: ZorvaneTheme.palette.textPrimary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Label {
                                text: orderRow.modelData.subtitle
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textSecondary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                        ZorvaneIcon { name: "qr_code_2"; color: ZorvaneTheme.palette.primary; size: 28 }
                    }
                }
            }

            Repeater {
                model: root.tab === 1 ? [] : root.rows
                delegate: TicketEventCard {
                    required property var modelData
                    required property int index
                    card: modelData
                    Layout.fillWidth: true
                    onTapped: root.openRoute(root.screenState.routeOf(root.tab, index))
                }
            }

            ZorvaneButton {
                objectName: "ticketing-more"
                visible: root.screenState.hasMore[root.tab] === true
                text: root.screenState.loadingMore ? "Chargement…" : "Charger plus"
                variant: ZorvaneButton.Text
                enabled: !root.guard.loading && !root.screenState.loadingMore
                onClicked: root.screenState.loadMore(root.tab)
                Layout.alignment: Qt.AlignHCenter
            }

            Label {
                objectName: "ticketing-notice"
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

    Component {
        id: createDialog
        TicketEventCreateDialog {
            id: dialog
            property double generation: 0
            onCreated: (event) => {
                if (dialog.generation === root.screenState.generation)
                    root.openRoute(root.screenState.routeOfCreated(event))
            }
            onClosed: dialog.destroy()
        }
    }

    TicketLinkDialog {
        id: linkDialog
        clipboardText: function () { return root.screenState.clipboardText() }
        onTextChosen: (text) => root.openRoute(root.screenState.routeOfLink(text))
    }
}
