import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Merchant

// "Shopnest et API paiement": the merchant's payment API keys and payment
// webhook, each secret shown once.
ZorvaneSliverScaffold {
    id: root
    objectName: "merchant-api-keys-screen"
    readonly property MerchantApiKeysScreenState screenState: MerchantApiKeysScreenState {
        onNoticeRequested: (text, failure) => OperationFeedbackScope.present(
            text, failure ? OperationFeedbackTone.Error : OperationFeedbackTone.Success)
    }
    property bool registering: false

    title: "Shopnest et API paiement"
    expandedHeight: 72
    maxContentWidth: 1280
    refreshEnabled: true
    refreshing: root.screenState.loading
    onRefreshRequested: root.screenState.reload()
    actions: [
        ZorvaneIconButton {
            objectName: "merchant-api-refresh"
            iconName: "refresh"
            toolTipText: "Rafraichir"
            Accessible.name: "Rafraîchir"
            enabled: !root.screenState.loading && !root.screenState.busy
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

    ColumnLayout {
        width: Math.min(parent.width - 32, 1280)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }
        OperationStatusBanner {
            visible: root.screenState.loading
            title: "Synchronisation"
            message: "Chargement des integrations de paiement..."
            tone: OperationFeedbackTone.Pending
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            visible: root.screenState.busy
            title: "Operation en cours"
            message: "La configuration de paiement est en mise a jour."
            tone: OperationFeedbackTone.Pending
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "merchant-api-error"
            visible: root.screenState.errorText.length > 0
            title: "Integrations de paiement indisponibles"
            message: root.screenState.errorText
            tone: OperationFeedbackTone.Warning
            retryable: true
            onRetry: root.screenState.reload()
            Layout.fillWidth: true
        }
        MerchantSetupPrompt {
            visible: root.screenState.profileMissing
            onRegisterRequested: {
                root.registering = true
                WidgetNavigator.push("/merchant/register")
            }
            onRetryRequested: root.screenState.reload()
            Layout.fillWidth: true
        }

        ColumnLayout {
            visible: root.screenState.loaded
            spacing: 14
            Layout.fillWidth: true

            Rectangle {
                id: header
                objectName: "merchant-api-header"
                readonly property boxDecoration look: (ZorvaneTheme.palette, ZorvaneDecorations.surfaceCard(ZorvaneTheme, 18))
                color: look.color
                radius: look.radius
                border.color: look.borderColor
                border.width: look.borderWidth
                implicitHeight: headerColumn.implicitHeight + 32
                Layout.fillWidth: true
                ZorvaneShadow { anchors.fill: parent; z: -1; radius: parent.radius; shadows: header.look.shadows }
                ColumnLayout {
                    id: headerColumn
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 8
                    Label {
                        text: root.screenState.businessName
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: root.screenState.merchantId
                        textFormat: Text.PlainText
                        font.family: "monospace"
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        MerchantStatusPill {
                            text: root.screenState.statusText
                            iconName: "verified"
                            tint: root.screenState.statusActive ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.warning
                        }
                        MerchantStatusPill {
                            objectName: "merchant-api-key-count"
                            text: root.screenState.keyCountText
                            iconName: "key"
                            tint: ZorvaneTheme.palette.info
                        }
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            objectName: "merchant-api-new-key"
                            text: "Nouvelle cle"
                            iconName: "add"
                            enabled: root.screenState.canChange
                            onClicked: root.screenState.openCreate()
                        }
                        ZorvaneButton {
                            objectName: "merchant-api-webhook"
                            text: "Webhook"
                            iconName: "webhook"
                            variant: ZorvaneButton.Outlined
                            enabled: root.screenState.canChange
                            onClicked: root.screenState.openWebhook()
                        }
                    }
                    RowLayout {
                        visible: root.screenState.webhookUrl.length > 0
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneIcon { name: "webhook"; size: 18; color: ZorvaneTheme.palette.textSecondary }
                        Label {
                            text: root.screenState.webhookUrl
                            textFormat: Text.PlainText
                            font.family: "monospace"
                            elide: Text.ElideMiddle
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        ZorvaneIcon {
                            name: root.screenState.webhookSecretConfigured ? "lock" : "lock_open"
                            size: 18
                            color: root.screenState.webhookSecretConfigured ? ZorvaneTheme.palette.success
                                                                            : ZorvaneTheme.palette.warning
                            Accessible.name: root.screenState.webhookSecretConfigured ? "Secret configuré" : "Sans secret"
                        }
                    }
                }
            }

            GridLayout {
                id: health
                columns: width >= 620 ? 3 : 1
                columnSpacing: 12
                rowSpacing: 12
                Layout.fillWidth: true
                Repeater {
                    model: [
                        { label: "Actives", value: root.screenState.activeCount, icon: "check_circle", role: "success" },
                        { label: "Live", value: root.screenState.liveCount, icon: "public", role: "primary" },
                        { label: "Test", value: root.screenState.testCount, icon: "science", role: "info" }
                    ]
                    delegate: MerchantMetricCard {
                        required property var modelData
                        iconName: modelData.icon
                        label: modelData.label
                        value: String(modelData.value)
                        tint: ZorvaneTheme.palette[modelData.role]
                        Layout.fillWidth: true
                        Layout.preferredWidth: health.columns === 3 ? (health.width - 24) / 3 : health.width
                    }
                }
            }

            Rectangle {
                id: emptyPanel
                objectName: "merchant-api-empty"
                visible: root.screenState.keys.length === 0
                readonly property boxDecoration look: (ZorvaneTheme.palette, ZorvaneDecorations.surfaceCard(ZorvaneTheme, 16))
                color: look.color
                radius: look.radius
                border.color: look.borderColor
                border.width: look.borderWidth
                implicitHeight: emptyColumn.implicitHeight + 32
                Layout.fillWidth: true
                ColumnLayout {
                    id: emptyColumn
                    anchors.centerIn: parent
                    spacing: 8
                    ZorvaneIcon { name: "key_off"; size: 32; color: ZorvaneTheme.palette.textSecondary; Layout.alignment: Qt.AlignHCenter }
                    Label { text: "Aucune cle de paiement"; color: ZorvaneTheme.palette.textSecondary; Layout.alignment: Qt.AlignHCenter }
                    ZorvaneButton {
                        text: "Creer une cle"
                        enabled: root.screenState.canChange
                        onClicked: root.screenState.openCreate()
                        Layout.alignment: Qt.AlignHCenter
                    }
                }
            }

            Repeater {
                model: root.screenState.keys
                delegate: MerchantApiKeyTile {
                    required property var modelData
                    required property int index
                    objectName: "merchant-api-key-" + index
                    row: modelData
                    canRevoke: modelData.active && root.screenState.canChange
                    onRevokeRequested: root.screenState.askRevoke(index)
                    Layout.fillWidth: true
                }
            }
            Item { implicitHeight: 16 }
        }
    }

    MerchantApiSheets {
        screenState: root.screenState
    }
}
