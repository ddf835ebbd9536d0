import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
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

    // The page's own line says a decision's outcome: the shell does not say it again.
    Connections {
        target: root.screenState
        function onOutcomeShownHere(intentKey) {
            OperationFeedbackScope.settle(intentKey)
            OperationFeedbackScope.withdrawConfirmation(intentKey)
        }
    }

    Component.onCompleted: root.screenState.load()

    Component {
        id: channelsAction
        ZorvaneIconButton {
            objectName: "manual-queue-channels"
            iconName: "settings_phone"
            toolTipText: "Configurer les canaux réels"
            enabled: !root.screenState.busy
            onClicked: WidgetNavigator.push("/admin/mobile-money/channels")
        }
    }
    Component {
        id: refreshAction
        ZorvaneIconButton {
            objectName: "manual-queue-refresh"
            iconName: "refresh"
            toolTipText: "Actualiser les dossiers"
            enabled: !root.screenState.loading && !root.screenState.busy
            onClicked: root.screenState.load()
        }
    }

    AdminWorkspaceScaffold {
        anchors.fill: parent
        title: root.screenState.title
        // The channels' button only where it is offered: no empty slot.
        actions: root.screenState.channelsOffered ? [channelsAction, refreshAction] : [refreshAction]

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
                tone: root.screenState.noticeTone
                Layout.fillWidth: true
            }
            // An approval's outcome, once its dialog has gone; its receipt.
            OperationStatusBanner {
                objectName: "manual-queue-outcome"
                visible: root.screenState.outcome.shown && !root.screenState.decisionOpen
                title: root.screenState.outcome.title
                message: root.screenState.outcome.text
                tone: root.screenState.outcome.tone
                retryable: false
                Layout.fillWidth: true
            }
            ReceiptOfferButton {
                objectName: "manual-queue-receipt"
                offered: root.screenState.outcome.hasReceipt && !root.screenState.decisionOpen
                onClicked: root.screenState.outcome.openReceipt()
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
                        // A long label never runs past the card: its button
                        // is as wide as the card at most.
                        Flow {
                            id: actionFlow
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: card.modelData.actions
                                delegate: ZorvaneButton {
                                    required property var modelData
                                    width: Math.min(implicitWidth, actionFlow.width)
                                    objectName: "manual-action-" + modelData.word
                                    variant: modelData.word === "approve" ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                                    danger: modelData.danger
                                    text: modelData.label
                                    enabled: modelData.enabled
                                    onClicked: root.screenState.openDecision(card.modelData.requestId, modelData.word)
                                }
                            }
                            ZorvaneButton {
                                objectName: "manual-proof"
                                width: Math.min(implicitWidth, actionFlow.width)
                                visible: card.modelData.evidenceId.length > 0
                                enabled: !root.screenState.busy
                                variant: ZorvaneButton.Outlined
                                iconName: "image"
                                text: "Consulter la preuve privée"
                                onClicked: root.screenState.showProof(card.modelData.requestId)
                            }
                            ZorvaneButton {
                                objectName: "manual-verify"
                                width: Math.min(implicitWidth, actionFlow.width)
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
            RowLayout {
                spacing: 8
                Layout.alignment: Qt.AlignHCenter
                ZorvaneButton {
                    objectName: "manual-queue-earlier"
                    visible: root.screenState.hasEarlier
                    enabled: !root.screenState.loading && !root.screenState.busy
                    variant: ZorvaneButton.Outlined
                    text: "Dossiers récents"
                    onClicked: root.screenState.load()
                }
                ZorvaneButton {
                    objectName: "manual-queue-next"
                    visible: root.screenState.hasMore
                    enabled: !root.screenState.loading && !root.screenState.busy
                    variant: ZorvaneButton.Outlined
                    text: "Dossiers suivants"
                    onClicked: root.screenState.loadMore()
                }
            }
        }
    }

    // The decision dialog follows its state: what it restates and asks,
    // the fields' messages, and "Session modifiée" once the operator's
    // session changed.
    Dialog {
        id: decision
        // Named by its title; takes the keyboard and gives it back once closed.
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: decision; name: decision.title }
        focus: true
        objectName: "manual-decision-dialog"
        Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
        Material.background: ZorvaneTheme.palette.surface
        PopupFollower { popup: decision; shown: root.screenState.decisionOpen }
        // Escape at the review or the PIN above it leaves it as it was typed.
        onClosed: {
            root.screenState.closeDecision()
            if (root.screenState.decisionOpen)
                Later.invoke(decision, "open")
        }
        readonly property bool sessionChanged: root.screenState.decisionSessionChanged
        title: root.screenState.decisionTitle
        // Written on the card: the style's title band covered the card's
        // border and left a seam at its right edge.
        header: ZorvaneDialogTitle {
            dialog: decision
            background: null
        }
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? Math.min(470, parent.width - 32) : 470
        // Bounded by the window: the form scrolls inside the card.
        height: parent ? Math.min(implicitHeight, parent.height - 48) : implicitHeight
        padding: 20
        closePolicy: Popup.CloseOnEscape
        // Shown whole at once: no fade lets the queue show through the form.
        enter: Transition {}
        exit: Transition {}
        // The page's own background under the surface: the dark theme's
        // translucent surface never lets the queue show through.
        background: Rectangle {
            objectName: "manual-decision-background"
            radius: 16
            color: ZorvaneTheme.palette.appBackground
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: ZorvaneTheme.palette.surface
                border.color: ZorvaneTheme.palette.border
            }
        }
        // Its scroll bar runs beside the fields, never over their right edge.
        ZorvaneDialogScroll {
            objectName: "manual-decision-scroll"
            anchors.fill: parent
            implicitHeight: decisionFields.implicitHeight
            ColumnLayout {
                id: decisionFields
                width: parent.width
                spacing: 10
                Label {
                    objectName: "manual-decision-session-changed"
                    visible: decision.sessionChanged
                    text: "Fermez le dossier et reconnectez-vous."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    visible: !decision.sessionChanged
                    text: root.screenState.decisionSubject
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    visible: !decision.sessionChanged
                    text: root.screenState.decisionAmount
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 18
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    visible: !decision.sessionChanged
                    text: root.screenState.explanationOf(root.screenState.decisionAction)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "manual-decision-reference"
                    visible: !decision.sessionChanged && root.screenState.referenceAsked
                    label: "Référence externe réelle et vérifiable"
                    maximumLength: 160
                    text: root.screenState.reference
                    errorText: root.screenState.referenceError
                    onTextEdited: root.screenState.reference = text
                    Layout.fillWidth: true
                }
                ZorvaneTextArea {
                    objectName: "manual-decision-reason"
                    visible: !decision.sessionChanged && root.screenState.noteAsked
                    label: "Note de vérification"
                    maximumLength: 500
                    minimumLines: 3
                    maximumLines: 3
                    text: root.screenState.note
                    errorText: root.screenState.noteError
                    onTextChanged: root.screenState.note = text
                    Layout.fillWidth: true
                }
                FundingProofPicker {
                    objectName: "manual-decision-proof"
                    visible: !decision.sessionChanged && root.screenState.proofAsked
                    title: "Justificatif réel"
                    description: "Reçu opérateur ou preuve vérifiable de non-livraison. Image JPEG/PNG, 5 Mo maximum."
                    file: root.screenState.proof
                    onPicked: (file) => root.screenState.proof = file
                    onRemoved: root.screenState.removeProof()
                    Layout.fillWidth: true
                }
                ZorvaneCheckBox {
                    objectName: "manual-decision-attestation"
                    visible: !decision.sessionChanged && text.length > 0
                    text: root.screenState.attestationOf(root.screenState.decisionAction)
                    checked: root.screenState.attested
                    onToggled: root.screenState.attested = checked
                    Layout.fillWidth: true
                }
                // Told at the foot of the fields, and brought into view there:
                // a refusal after the PIN is seen without scrolling.
                OperationStatusBanner {
                    objectName: "manual-decision-error"
                    visible: !decision.sessionChanged && title.length > 0
                    title: root.screenState.decisionError
                    tone: OperationFeedbackTone.Error
                    Layout.fillWidth: true
                }
            }
        }
        // From the right, wrapping on a narrow window: "Retour" was drawn
        // past the card's left edge beside the long confirmation.
        footer: ZorvaneDialogButtons {
            ZorvaneButton {
                objectName: "manual-decision-confirm"
                visible: !decision.sessionChanged
                variant: ZorvaneButton.Filled
                text: "Continuer puis saisir mon PIN"
                // Spent while its PIN is asked and the decision goes.
                enabled: !root.screenState.busy && !root.screenState.outcome.busy
                onClicked: root.screenState.confirmDecision()
            }
            ZorvaneButton {
                objectName: "manual-decision-back"
                visible: !decision.sessionChanged
                variant: ZorvaneButton.Text
                text: "Retour"
                onClicked: root.screenState.closeDecision()
            }
            ZorvaneButton {
                visible: decision.sessionChanged
                variant: ZorvaneButton.Text
                text: "Fermer"
                onClicked: root.screenState.closeDecision()
            }
        }
    }

    FundingProofPreview { previewState: root.screenState.preview }
}
