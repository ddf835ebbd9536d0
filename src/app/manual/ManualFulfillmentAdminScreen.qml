import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Deposit
import Zorvane.Wallet
import Zorvane.Manual

// The operators' queue of one manually processed service (Mobile Money
// requests or airtime orders): one card per row with its status, amounts
// and the decisions offered; a decision asks what it needs (the real
// reference, a note, the proof image of an airtime delivery, the
// attestation), then the PIN.
Item {
    id: root
    objectName: "manual-fulfillment-admin-screen"
    property alias serviceKind: queueState.serviceKind
    readonly property ManualFulfillmentAdminScreenState screenState: ManualFulfillmentAdminScreenState { id: queueState }

    Component.onCompleted: root.screenState.load()

    AdminWorkspaceScaffold {
        anchors.fill: parent
        title: root.screenState.title
        actions: [
            Component {
                ZorvaneIconButton {
                    objectName: "manual-queue-channels"
                    visible: root.screenState.channelsOffered
                    iconName: "settings_phone"
                    toolTipText: "Configurer les canaux réels"
                    enabled: !root.screenState.busy
                    onClicked: WidgetNavigator.push("/admin/mobile-money/channels")
                }
            },
            Component {
                ZorvaneIconButton {
                    objectName: "manual-queue-refresh"
                    iconName: "refresh"
                    toolTipText: "Actualiser la file"
                    enabled: !root.screenState.loading && !root.screenState.busy
                    onClicked: root.screenState.load()
                }
            }
        ]

        ColumnLayout {
            width: parent.width
            spacing: 12

            FinancialIntentBanner {
                mobileMoneyOnly: !root.screenState.airtime
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "manual-queue-warning"
                title: "Livraison externe manuelle"
                message: "Prenez d’abord le dossier en charge. Effectuez ensuite l’opération externe une seule fois, puis documentez son résultat réel. Une incertitude ne permet ni nouvelle livraison ni remboursement automatique."
                tone: OperationFeedbackTone.Warning
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "manual-queue-suspension"
                visible: root.screenState.suspensionText.length > 0
                title: "Livraison suspendue"
                message: root.screenState.suspensionText
                tone: OperationFeedbackTone.Warning
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                visible: root.screenState.errorText.length > 0
                title: "Traitement indisponible"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.load()
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "manual-queue-notice"
                visible: root.screenState.noticeText.length > 0
                title: "Traitement manuel"
                message: root.screenState.noticeText
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.screenState.loading || root.screenState.busy
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                visible: !root.screenState.loading && root.screenState.rows.length === 0
                text: "Aucun dossier dans cette file."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.alignment: Qt.AlignHCenter
            }
            Repeater {
                model: root.screenState.rows
                delegate: RootPanel {
                    id: card
                    required property var modelData
                    objectName: modelData.key
                    padding: 12
                    Layout.fillWidth: true
                    Column {
                        width: parent.width
                        spacing: 6
                        RowLayout {
                            width: parent.width
                            Label {
                                text: card.modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                text: card.modelData.amountText
                                textFormat: Text.PlainText
                                font.bold: true
                                color: ZorvaneTheme.palette.primary
                            }
                        }
                        RootChip {
                            label: card.modelData.statusLabel
                            color: ZorvaneTheme.palette.info
                        }
                        Label {
                            text: card.modelData.feeText
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: ZorvaneTheme.palette.textSecondary
                        }
                        Repeater {
                            model: card.modelData.lines
                            delegate: Label {
                                required property string modelData
                                // The request's follow-up number, given on purpose.
                                property bool technicalValue: modelData.indexOf("Suivi : ") === 0
                                width: parent.width
                                text: modelData
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: ZorvaneTheme.palette.textSecondary
                            }
                        }
                        Flow {
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: card.modelData.actions
                                delegate: ZorvaneButton {
                                    required property var modelData
                                    objectName: "manual-action-" + modelData.word
                                    variant: modelData.word === "approve" ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                                    danger: modelData.danger
                                    text: modelData.label
                                    enabled: modelData.enabled
                                    onClicked: decision.ask(card.modelData.requestId, modelData.word, modelData.label)
                                }
                            }
                            ZorvaneButton {
                                objectName: "manual-verify"
                                visible: card.modelData.unsettled
                                enabled: !root.screenState.loading
                                variant: ZorvaneButton.Outlined
                                text: card.modelData.verifyLabel
                                onClicked: root.screenState.load()
                            }
                        }
                    }
                }
            }
            ZorvaneButton {
                visible: root.screenState.hasMore
                variant: ZorvaneButton.Outlined
                text: "Charger la suite"
                onClicked: root.screenState.loadMore()
                Layout.alignment: Qt.AlignHCenter
            }
        }
    }

    Dialog {
        id: decision
        objectName: "manual-decision-dialog"
        property string requestId: ""
        property string action: ""
        function ask(id, word, label) {
            requestId = id
            action = word
            title = label
            referenceField.text = ""
            reasonField.text = ""
            root.screenState.clearDecision()
            open()
        }
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(460, root.width - 32)
        padding: 20
        closePolicy: Popup.CloseOnEscape
        // The page's own background under the surface: the dark theme's
        // translucent surface never lets the queue show through.
        background: Rectangle {
            radius: 16
            color: ZorvaneTheme.palette.appBackground
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: ZorvaneTheme.palette.surface
                border.color: ZorvaneTheme.palette.border
            }
        }
        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 10
            Label {
                text: root.screenState.explanationOf(decision.action)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: referenceField
                objectName: "manual-decision-reference"
                visible: decision.action === "approve" || decision.action === "confirm_delivery"
                         || decision.action === "confirm_failure"
                label: "Référence externe réelle et vérifiable"
                maximumLength: 160
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: reasonField
                objectName: "manual-decision-reason"
                visible: decision.action !== "approve" && decision.action !== "claim"
                label: "Note de vérification"
                maximumLength: 500
                Layout.fillWidth: true
            }
            FundingProofPicker {
                objectName: "manual-decision-proof"
                visible: decision.action === "confirm_delivery" || decision.action === "confirm_failure"
                title: "Justificatif réel"
                description: "Reçu opérateur ou preuve vérifiable de non-livraison. Image JPEG/PNG, 5 Mo maximum."
                file: root.screenState.proof
                onPicked: (file) => root.screenState.proof = file
                onRemoved: root.screenState.clearDecision()
                Layout.fillWidth: true
            }
            ZorvaneCheckBox {
                objectName: "manual-decision-attestation"
                visible: root.screenState.airtime && text.length > 0
                text: root.screenState.attestationOf(decision.action)
                checked: root.screenState.attested
                onToggled: root.screenState.attested = checked
                Layout.fillWidth: true
            }
        }
        footer: DialogButtonBox {
            ZorvaneButton {
                variant: ZorvaneButton.Text
                text: "Annuler"
                onClicked: decision.close()
            }
            ZorvaneButton {
                objectName: "manual-decision-confirm"
                variant: ZorvaneButton.Filled
                text: "Continuer puis saisir mon PIN"
                onClicked: {
                    decision.close()
                    root.screenState.decide(decision.requestId, decision.action, referenceField.text, reasonField.text)
                }
            }
        }
    }
}
