import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Trust

// "Achat groupe": the campaigns in which the user pools money with other
// buyers, the creation form, and the ways into one campaign (a card, a
// chat invitation, a link, a scanned invitation).
FocusedFlowScaffold {
    id: root
    objectName: "group-purchases-screen"
    // The route's inputs: the `campaign` query value and the chat preview.
    property string campaign: ""
    property var chatPreview: null
    readonly property GroupPurchasesScreenState screenState: GroupPurchasesScreenState {
        campaign: root.campaign
        chatPreview: root.chatPreview
        pageCurrent: root.current
        onSheetRequested: detailSheet.open()
        onSheetFinished: detailSheet.close()
        onContributionRequested: campaign => {
            contributionSheet.campaign = campaign
            contributionSheet.open()
        }
        onQrRequested: campaign => {
            qrSheet.campaign = campaign
            qrSheet.payload = root.screenState.qrPayload(campaign)
            qrSheet.open()
        }
        onListingConfirmRequested: publishDialog.open()
    }

    title: "Achat groupe"
    // Closes every sheet and dialog of the page (when it leaves the screen).
    function closeAll() {
        detailSheet.close()
        contributionSheet.close()
        qrSheet.close()
        publishDialog.close()
    }
    onVisibleChanged: if (!visible) closeAll()
    showContextBanners: true

    // The shared scanner sheet, made when first asked for, by its address.
    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Trust] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root, {
                resolveIdentity: false,
                title: "Scanner un achat groupe",
                instruction: "Scannez le QR partage par l organisateur",
                footerText: "Le QR doit etre une invitation Achat groupe Zorvane."
            })
            scannerSheet.payloadChosen.connect(function (payload) {
                root.screenState.scanned(payload.type, payload.value)
            })
        }
        scannerSheet.open()
    }

    actions: [
        ZorvaneToolButton {
            objectName: "group-purchases-scan-action"
            contentItem: ZorvaneIcon { name: "qr_code_scanner"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Scanner invitation"
            Accessible.name: "Scanner invitation"
            onClicked: root.openScanner()
        },
        ZorvaneToolButton {
            objectName: "group-purchases-refresh"
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.refresh()
        }
    ]

    GroupPurchaseDetailSheet { id: detailSheet; parent: Overlay.overlay; screenState: root.screenState }
    GroupPurchaseContributionSheet { id: contributionSheet; parent: Overlay.overlay; screenState: root.screenState }
    GroupPurchaseQrSheet { id: qrSheet; parent: Overlay.overlay }
    GroupPurchasePublishDialog {
        id: publishDialog
        parent: Overlay.overlay
        onConfirmed: root.screenState.confirmListing()
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        // The page's scroll bar keeps clear of the cards' edge.
        rightPadding: ScrollBar.vertical ? ScrollBar.vertical.implicitWidth + 4 : 0
        clip: true

        ColumnLayout {
            width: scroll.availableWidth - 32
            x: 16
            spacing: 14

            Item { implicitHeight: 4 }
            OperationStatusBanner {
                objectName: "group-purchases-feedback"
                visible: root.screenState.feedback.length > 0
                title: root.screenState.feedbackTitle
                message: root.screenState.feedback
                tone: root.screenState.feedbackTone
                Layout.fillWidth: true
            }
            // A contribution that went through, once its sheet has closed.
            OperationStatusBanner {
                objectName: "group-purchases-outcome"
                visible: !contributionSheet.visible && root.screenState.outcome.actionText.length > 0
                title: root.screenState.outcome.title
                message: root.screenState.outcome.actionText
                tone: root.screenState.outcome.tone
                retryable: false
                Layout.fillWidth: true
            }
            ReceiptOfferButton {
                objectName: "group-purchases-receipt"
                offered: !contributionSheet.visible && root.screenState.outcome.hasReceipt
                onClicked: root.screenState.outcome.openReceipt()
            }
            OperationStatusBanner {
                objectName: "group-purchases-error"
                visible: root.screenState.holderError.length > 0
                title: "Erreur"
                message: root.screenState.holderError
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.refresh()
                Layout.fillWidth: true
            }

            GroupPurchaseCreateForm {
                screenState: root.screenState
                Layout.fillWidth: true
            }

            ZorvaneButton {
                objectName: "group-purchases-scan"
                text: "Scanner une invitation"
                iconName: "qr_code_scanner"
                variant: ZorvaneButton.Outlined
                onClicked: root.openScanner()
            }

            Label {
                text: "Campagnes ouvertes"
                font.pixelSize: 17
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.topMargin: 4
            }
            OperationStatusBanner {
                objectName: "group-purchases-loading"
                visible: root.screenState.showLoading
                title: "Chargement"
                message: "Recuperation des achats groupes..."
                tone: OperationFeedbackTone.Pending
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "group-purchases-empty"
                visible: root.screenState.showEmpty
                title: "Aucune campagne"
                message: "Creez un achat groupe pour mutualiser les fonds."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.cards
                delegate: GroupPurchaseCard {
                    required property var modelData
                    card: modelData
                    Layout.fillWidth: true
                    onOpened: root.screenState.openCampaign(modelData.campaign)
                    onQr: root.screenState.showQr(modelData.campaign)
                    onContribute: root.screenState.contribute(modelData.campaign)
                    onCancel: root.screenState.cancel(modelData.campaign)
                    onOrder: root.screenState.order(modelData.campaign)
                    onComplete: root.screenState.complete(modelData.campaign)
                }
            }
            Item { implicitHeight: 16 }
        }
    }
}
