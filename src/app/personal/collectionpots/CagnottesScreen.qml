import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Cagnottes

// The collection pots of the signed-in user: those he created and those he
// took part in, and the ways into a pot.
FocusedFlowScaffold {
    id: root
    objectName: "cagnottes-screen"
    property var contact: null
    readonly property CagnottesScreenState screenState: CagnottesScreenState {}
    readonly property var guard: screenState.guard
    property bool openedPage: false
    property int tab: 0

    title: "Cagnotte"

    // Opens the creation dialog; the created pot's page opens once it exists.
    function create(eventTemplate, initialReference) {
        if (!root.guard.signedIn)
            return
        const generation = root.screenState.generation
        const dialog = createDialog.createObject(root, { generation: generation })
        dialog.start(root.guard.actorId, eventTemplate, initialReference)
    }

    function openRoute(route) {
        if (route.length === 0)
            return
        root.openedPage = true
        WidgetNavigator.push(route)
    }

    // A contact handed over by the contacts page opens the creation with
    // his account, once the page shows and while the session is his.
    Component.onCompleted: Later.call(root, function () {
        const reference = root.screenState.contactReference(root.contact)
        if (reference.length > 0)
            root.create("", reference)
    })

    // The shared scanner sheet (a camera, an image or the pasted text of
    // the invitation), made when first asked for, by its address.
    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Cagnottes] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root, {
                resolveIdentity: false,
                title: "Scanner une cagnotte",
                instruction: "Scannez le QR partagé par l’organisateur.",
                footerText: "Vous vérifierez les conditions avant de participer."
            })
            scannerSheet.payloadChosen.connect(function (payload) {
                root.openRoute(root.screenState.routeOfScan(payload.type, payload.value))
            })
        }
        scannerSheet.open()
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
            objectName: "cagnottes-refresh"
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
            width: scroll.availableWidth - 32
            x: 16
            spacing: 14

            Item { implicitHeight: 4 }
            OperationIntro {
                title: "Rassembler pour un projet"
                message: "Créez une collecte ponctuelle, partagez son lien et suivez les participations Zorvane."
                icon: "savings"
                Layout.fillWidth: true
            }

            Flow {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "cagnottes-create"
                    text: "Créer une cagnotte"
                    iconName: "add"
                    enabled: root.screenState.canCreate
                    onClicked: root.create("", "")
                }
                ZorvaneButton {
                    objectName: "cagnottes-create-event"
                    text: "Collecter pour un événement"
                    iconName: "event"
                    variant: ZorvaneButton.Tonal
                    enabled: root.screenState.canCreate
                    onClicked: {
                        templateDialog.generation = root.screenState.generation
                        templateDialog.open()
                    }
                }
                ZorvaneButton {
                    objectName: "cagnottes-open-link"
                    text: "Ouvrir un lien"
                    iconName: "link"
                    variant: ZorvaneButton.Tonal
                    onClicked: linkDialog.open()
                }
                ZorvaneButton {
                    objectName: "cagnottes-scan"
                    text: "Scanner une cagnotte"
                    iconName: "qr_code_scanner"
                    variant: ZorvaneButton.Tonal
                    onClicked: root.openScanner()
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
                objectName: "cagnottes-tabs"
                currentIndex: root.tab
                onCurrentIndexChanged: root.tab = currentIndex
                Layout.fillWidth: true
                ZorvaneTabButton { text: "Mes collectes" }
                ZorvaneTabButton { text: "Mes participations" }
            }
            ProgressBar {
                visible: root.guard.loading && root.guard.signedIn
                indeterminate: true
                Layout.fillWidth: true
            }

            Label {
                readonly property var rows: root.tab === 0 ? root.screenState.campaigns : root.screenState.participations
                visible: !root.guard.loading && rows.length === 0 && !root.guard.hasFeedback
                textFormat: Text.PlainText
                text: root.tab === 0 ? "Vous n’avez pas encore créé de cagnotte."
                                     : "Vos participations et remboursements apparaîtront ici."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 24
            }

            Repeater {
                model: root.tab === 0 ? root.screenState.campaigns : root.screenState.participations
                delegate: CagnotteCard {
                    required property var modelData
                    card: modelData
                    Layout.fillWidth: true
                    onTapped: root.openRoute("/cagnottes/" + encodeURIComponent(modelData.campaignId))
                }
            }

            ZorvaneButton {
                objectName: "cagnottes-more"
                visible: root.tab === 0 ? root.screenState.hasMoreCampaigns : root.screenState.hasMoreParticipations
                text: root.screenState.loadingMore ? "Chargement…" : "Charger plus"
                variant: ZorvaneButton.Text
                enabled: !root.guard.loading && !root.screenState.loadingMore
                onClicked: root.screenState.loadMore(root.tab === 1)
                Layout.alignment: Qt.AlignHCenter
            }

            Label {
                objectName: "cagnottes-notice"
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
        CagnotteCreateDialog {
            id: dialog
            property double generation: 0
            onCreated: (pot) => {
                if (dialog.generation === root.screenState.generation && pot.campaign_id !== undefined)
                    root.openRoute("/cagnottes/" + encodeURIComponent(String(pot.campaign_id)))
            }
            onClosed: dialog.destroy()
        }
    }

    CagnotteTemplateDialog {
        id: templateDialog
        templates: root.screenState.eventTemplates
        onChosen: (value) => {
            if (templateDialog.generation === root.screenState.generation)
                root.create(value, "")
        }
    }

    CagnotteLinkDialog {
        id: linkDialog
        onLinkChosen: text => root.openRoute(root.screenState.routeOfLink(text))
    }
}
