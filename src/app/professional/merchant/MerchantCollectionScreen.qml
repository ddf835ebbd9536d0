import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.Transfers
import Zorvane.Merchant

// "Encaissement marchand": the mini point of sale, its payment request as a
// QR code, a link and a code, and the merchant's last requests with their
// totals and customer receipts.
ZorvaneSliverScaffold {
    id: root
    objectName: "merchant-collection-screen"
    readonly property MerchantCollectionScreenState screenState: MerchantCollectionScreenState {
        onNoticeRequested: text => OperationFeedbackScope.present(text, OperationFeedbackTone.Success)
    }
    // Set while the registration page opened from here is shown.
    property bool registering: false

    title: "Encaissement marchand"
    expandedHeight: 72
    maxContentWidth: 1280
    refreshEnabled: true
    refreshing: root.screenState.loading
    onRefreshRequested: root.screenState.reload()
    actions: [
        ZorvaneIconButton {
            objectName: "merchant-collection-refresh"
            iconName: "refresh"
            toolTipText: "Actualiser"
            enabled: !root.screenState.loading
            onClicked: root.screenState.reload()
        }
    ]

    Component.onCompleted: Later.invoke(root.screenState, "reload")
    onVisibleChanged: {
        if (!visible)
            return
        if (root.registering) {
            root.registering = false
            root.screenState.reload()
        }
    }

    function registerCommerce() {
        root.registering = true
        WidgetNavigator.push("/merchant/register")
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 1280)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }
        OperationStatusBanner {
            objectName: "merchant-collection-loading"
            visible: root.screenState.loading
            title: "Synchronisation"
            message: "Chargement des encaissements..."
            tone: OperationFeedbackTone.Pending
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "merchant-collection-error"
            visible: root.screenState.errorText.length > 0
            title: "Encaissement indisponible"
            message: root.screenState.errorText
            tone: OperationFeedbackTone.Warning
            retryable: true
            onRetry: root.screenState.reload()
            Layout.fillWidth: true
        }
        MerchantSetupPrompt {
            visible: root.screenState.profileMissing
            onRegisterRequested: root.registerCommerce()
            onRetryRequested: root.screenState.reload()
            Layout.fillWidth: true
        }

        ColumnLayout {
            visible: root.screenState.loaded
            spacing: 14
            Layout.fillWidth: true

            Flow {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "merchant-collection-extras"
                    text: "Gérer les bons plans et les défis"
                    variant: ZorvaneButton.Outlined
                    iconName: "local_offer"
                    onClicked: WidgetNavigator.push("/merchant-extras/manage")
                }
                ZorvaneButton {
                    objectName: "merchant-collection-vouchers"
                    text: "Remettre un bon ciblé"
                    variant: ZorvaneButton.Outlined
                    iconName: "redeem"
                    onClicked: WidgetNavigator.push("/merchant/targeted-vouchers")
                }
            }

            GridLayout {
                id: summary
                objectName: "merchant-collection-summary"
                columns: width >= 620 ? 3 : 1
                columnSpacing: 12
                rowSpacing: 12
                Layout.fillWidth: true
                Repeater {
                    model: [
                        { label: "Encaissements", value: root.screenState.countText, icon: "receipt_long", role: "info" },
                        { label: "Montant brut", value: root.screenState.grossText, icon: "payments", role: "success" },
                        { label: "Net recu", value: root.screenState.netText, icon: "account_balance_wallet", role: "primary" }
                    ]
                    delegate: MerchantMetricCard {
                        required property var modelData
                        iconName: modelData.icon
                        label: modelData.label
                        value: modelData.value
                        tint: ZorvaneTheme.palette[modelData.role]
                        Layout.fillWidth: true
                        Layout.preferredWidth: summary.columns === 3 ? (summary.width - 24) / 3 : summary.width
                    }
                }
            }

            OperationSectionCard {
                objectName: "merchant-collection-form"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            text: "Mini-POS paiement"
                            font.pixelSize: 18
                            font.bold: true
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textPrimary
                            Accessible.role: Accessible.Heading
                            Layout.fillWidth: true
                        }
                        ZorvaneSectionTabs {
                            objectName: "merchant-collection-currency"
                            values: ["USD", "CDF"]
                            selected: root.screenState.currency
                            keyOf: (v) => "merchant-collection-currency-" + v
                            onTabSelected: (v) => root.screenState.currency = v
                            Layout.preferredWidth: 220
                        }
                    }
                    ZorvaneTextField {
                        objectName: "merchant-collection-amount"
                        label: "Montant"
                        amount: true
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: root.screenState.amount
                        errorText: root.screenState.amountError
                        onTextEdited: root.screenState.amount = text
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        objectName: "merchant-collection-label"
                        label: "Libelle"
                        text: root.screenState.label
                        onTextEdited: root.screenState.label = text
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        objectName: "merchant-collection-reference"
                        label: "Reference"
                        text: root.screenState.reference
                        onTextEdited: root.screenState.reference = text
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "merchant-collection-create"
                        text: root.screenState.creating ? "Generation..." : "Generer QR marchand"
                        iconName: "qr_code_2"
                        busy: root.screenState.creating
                        enabled: !root.screenState.creating
                        onClicked: root.screenState.createRequest()
                        Layout.fillWidth: true
                    }
                }
            }

            OperationSectionCard {
                id: qrCard
                objectName: "merchant-collection-qr"
                visible: root.screenState.hasRequest
                Layout.fillWidth: true
                // Each request shown (a new one, or an earlier one again)
                // is scrolled into view: it appears below the form.
                readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView { target: qrCard }
                readonly property string shownQr: root.screenState.qrText
                onShownQrChanged: {
                    reveal.shown = false
                    reveal.shown = shownQr.length > 0
                }
                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            text: "QR marchand"
                            font.pixelSize: 18
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "merchant-collection-qr-amount"
                            textFormat: Text.PlainText
                            text: root.screenState.requestAmountText
                            font.bold: true
                            color: ZorvaneTheme.palette.success
                        }
                    }
                    Rectangle {
                        color: "white"
                        radius: 12
                        implicitWidth: 254
                        implicitHeight: 254
                        Layout.alignment: Qt.AlignHCenter
                        ZorvaneQrCodeView {
                            objectName: "merchant-collection-qr-image"
                            anchors.centerIn: parent
                            width: 230
                            height: 230
                            text: root.screenState.qrText
                            Accessible.role: Accessible.Graphic
                            Accessible.name: "QR marchand"
                        }
                    }
                    TextEdit {
                        objectName: "merchant-collection-code"
                        text: root.screenState.requestCode
                        readOnly: true
                        selectByMouse: true
                        font.family: "monospace"
                        font.bold: true
                        font.pixelSize: 16
                        color: ZorvaneTheme.palette.textPrimary
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            objectName: "merchant-collection-copy-code"
                            text: "Code"
                            variant: ZorvaneButton.Outlined
                            iconName: "content_copy"
                            onClicked: root.screenState.copyText(root.screenState.requestCode, "Code copie")
                        }
                        ZorvaneButton {
                            objectName: "merchant-collection-copy-qr"
                            text: "QR"
                            variant: ZorvaneButton.Outlined
                            iconName: "qr_code"
                            onClicked: root.screenState.copyText(root.screenState.qrText, "QR copie")
                        }
                        ZorvaneButton {
                            objectName: "merchant-collection-copy-link"
                            visible: root.screenState.paymentLink.length > 0
                            text: "Lien"
                            variant: ZorvaneButton.Outlined
                            iconName: "link"
                            onClicked: root.screenState.copyText(root.screenState.paymentLink, "Lien copie")
                        }
                    }
                }
            }

            OperationSectionCard {
                objectName: "merchant-collection-integration"
                Layout.fillWidth: true
                RowLayout {
                    width: parent.width
                    Label {
                        text: "Shopnest"
                        font.pixelSize: 16
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "merchant-collection-api"
                        text: "API"
                        variant: ZorvaneButton.Outlined
                        iconName: "hub"
                        onClicked: WidgetNavigator.push("/merchant/api-keys")
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: "Historique des encaissements"
                    font.pixelSize: 18
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Accessible.role: Accessible.Heading
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "merchant-collection-filter"
                    model: ["Tous", "En attente", "Payes"]
                    currentIndex: root.screenState.historyFilter
                    enabled: !root.screenState.loading
                    onActivated: index => root.screenState.historyFilter = index
                    Layout.preferredWidth: 180
                }
            }

            Label {
                objectName: "merchant-collection-empty"
                visible: !root.screenState.loading && root.screenState.payments.length === 0
                text: "Aucun encaissement"
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 12
            }
            Repeater {
                model: root.screenState.payments
                delegate: MerchantPaymentTile {
                    required property var modelData
                    required property int index
                    objectName: "merchant-payment-" + index
                    row: modelData
                    onQrRequested: root.screenState.showRequestFromPayment(index)
                    onReceiptRequested: root.screenState.showReceipt(index)
                    Layout.fillWidth: true
                }
            }
            Item { implicitHeight: 16 }
        }
    }

    MerchantReceiptSheet {
        screenState: root.screenState
    }
}
