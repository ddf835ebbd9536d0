import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.GiftCards

// The gifts received and offered and the merchant's payment requests; the
// purchase of a gift, the merchant's scan of a gift QR and his products.
FocusedFlowScaffold {
    id: root
    objectName: "gift-cards-screen"
    property var contact: null
    readonly property GiftCardsScreenState screenState: GiftCardsScreenState { contact: root.contact }
    readonly property var guard: screenState.guard
    property bool openedPage: false
    property int tab: 0

    title: "Bons cadeaux"

    function openGift(giftId) {
        if (giftId.length === 0)
            return
        root.openedPage = true
        WidgetNavigator.push("/gift-cards/" + encodeURIComponent(giftId))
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
        function onOpenRequested(giftId) { root.openGift(giftId) }
    }

    // The shared scanner sheet, made when first asked for, by its address.
    property var scannerSheet: null
    function openScanner() {
        if (!root.screenState.beginScan())
            return
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][GiftCards] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root, {
                resolveIdentity: false,
                title: "Scanner un bon cadeau",
                instruction: "Le QR prépare une demande. Il ne déclenche aucun paiement.",
                footerText: "Le bénéficiaire devra confirmer le montant sur son propre appareil."
            })
            scannerSheet.payloadChosen.connect(function (payload) {
                root.screenState.scanned(payload.type, payload.value)
            })
        }
        scannerSheet.open()
    }

    actions: [
        ZorvaneToolButton {
            objectName: "gift-refresh"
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
                title: "Un cadeau chez votre partenaire"
                message: "Offrez un montant ou un produit à un bénéficiaire Zorvane chez un commerçant partenaire."
                icon: "card_giftcard"
                Layout.fillWidth: true
            }
            Flow {
                id: giftActions
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "gift-create"
                    fitWithin: giftActions
                    text: "Offrir un bon cadeau"
                    iconName: "card_giftcard"
                    enabled: root.screenState.canAct
                    onClicked: root.screenState.create(false)
                }
                ZorvaneButton {
                    objectName: "gift-scan"
                    fitWithin: giftActions
                    text: "Commerçant : demander un paiement"
                    iconName: "qr_code_scanner"
                    variant: ZorvaneButton.Outlined
                    enabled: root.screenState.canAct
                    onClicked: root.openScanner()
                }
                // The kits an organisation funds for named beneficiaries.
                ZorvaneButton {
                    objectName: "gift-targeted-vouchers"
                    fitWithin: giftActions
                    text: "Bons ciblés"
                    iconName: "redeem"
                    variant: ZorvaneButton.Outlined
                    onClicked: WidgetNavigator.push("/targeted-vouchers")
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
            Label {
                objectName: "gift-notice"
                visible: root.guard.noticeText.length > 0
                text: root.guard.noticeText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            // The merchant's request made or cancelled, once its dialog
            // closed on it.
            OperationStatusBanner {
                objectName: "gift-request-outcome"
                visible: root.screenState.outcome.shown && !root.screenState.merchantRequest.open
                         && !root.screenState.requestStatus.open
                title: root.screenState.outcome.title
                message: root.screenState.outcome.text
                tone: root.screenState.outcome.tone
                retryable: false
                Layout.fillWidth: true
            }
            ZorvaneTabBar {
                objectName: "gift-tabs"
                currentIndex: root.tab
                onCurrentIndexChanged: root.tab = currentIndex
                Layout.fillWidth: true
                ZorvaneTabButton { text: "Reçus" }
                ZorvaneTabButton { text: "Offerts" }
                ZorvaneTabButton { text: "Demandes commerçants" }
            }
            ProgressBar {
                visible: root.guard.loading && root.guard.signedIn
                indeterminate: true
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: root.tab === 2 ? "gift-products" : "gift-create-product"
                text: root.tab === 2 ? "Mes produits à offrir" : "Offrir un petit plaisir"
                iconName: root.tab === 2 ? "storefront" : "redeem"
                variant: ZorvaneButton.Tonal
                enabled: root.screenState.canAct
                onClicked: root.tab === 2 ? root.screenState.manageProducts() : root.screenState.create(true)
            }

            Label {
                readonly property var rows: root.tab === 0 ? root.screenState.received
                                          : root.tab === 1 ? root.screenState.offered : root.screenState.requests
                objectName: "gift-empty"
                visible: !root.guard.loading && rows.length === 0
                textFormat: Text.PlainText
                text: root.tab === 0 ? "Vos bons cadeaux reçus apparaîtront ici."
                    : root.tab === 1 ? "Vos cadeaux offerts apparaîtront ici."
                    : "Vos demandes commerçants apparaîtront ici. Le scan seul ne déclenche aucun paiement."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 24
            }

            Repeater {
                model: root.tab === 0 ? root.screenState.received : root.tab === 1 ? root.screenState.offered : []
                delegate: GiftCardTile {
                    required property var modelData
                    card: modelData
                    tappable: true
                    Layout.fillWidth: true
                    onTapped: root.openGift(modelData.giftId)
                }
            }

            Repeater {
                model: root.tab === 2 ? root.screenState.requests : []
                delegate: ZorvaneItemDelegate {
                    id: request
                    required property var modelData
                    required property int index
                    objectName: "gift-request-row"
                    Layout.fillWidth: true
                    onClicked: root.screenState.merchantStatus(request.index)
                    background: Rectangle {
                        radius: 16
                        color: ZorvaneTheme.palette.surface
                        border.color: ZorvaneTheme.palette.border
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: request.modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                text: request.modelData.subtitle
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                        ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.icon }
                    }
                }
            }

            ZorvaneButton {
                objectName: "gift-more"
                visible: root.screenState.hasMore[root.tab] === true
                text: root.screenState.loadingMore ? "Chargement…" : "Charger plus"
                variant: ZorvaneButton.Text
                enabled: !root.guard.loading && !root.screenState.loadingMore
                onClicked: root.screenState.loadMore(root.tab)
                Layout.alignment: Qt.AlignHCenter
            }
            Item { implicitHeight: 16 }
        }
    }

    GiftPurchaseDialog { form: root.screenState.purchase }
    GiftPartnerPickerDialog { picker: root.screenState.picker }
    GiftMerchantRequestDialog { form: root.screenState.merchantRequest }
    GiftRequestStatusDialog { status: root.screenState.requestStatus }
    GiftProductsDialog { products: root.screenState.products }
}
