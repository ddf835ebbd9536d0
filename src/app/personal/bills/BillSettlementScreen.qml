import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Shell
import Zorvane.Deposit
import Zorvane.Bills

// "Règlement des factures": the officers' queue of bill payments settled by
// hand or reconciled with REGIDESO, each decided by two persons.
BackOfficeFlowScaffold {
    id: root
    objectName: "bill-settlement-screen"
    readonly property BillSettlementScreenState screenState: BillSettlementScreenState {
        onNotice: (text, tone, key) => {
            if (!OperationFeedbackScope.show(text, tone, false, key))
                OperationFeedbackScope.transientMessageRequested(text)
        }
        onRouteRequested: route => WidgetNavigator.push(route)
    }

    title: "Règlement des factures"
    maxWidth: 760
    actions: [
        ZorvaneIconButton {
            objectName: "bill-settlement-refresh"
            visible: root.screenState.allowed
            enabled: root.screenState.processingId.length === 0
            iconName: "refresh"
            iconColor: enabled ? ZorvaneTheme.palette.icon : ZorvaneTheme.palette.textSecondary
            toolTipText: "Actualiser les dossiers"
            onClicked: root.screenState.load()
        }
    ]

    ZorvaneLabel {
        objectName: "bill-settlement-reserved"
        visible: !root.screenState.allowed
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 520)
        horizontalAlignment: Text.AlignHCenter
        text: "Cet espace est réservé aux responsables Zorvane autorisés."
        wrapMode: Text.Wrap
    }

    Flickable {
        id: flick
        objectName: "bill-settlement-list"
        visible: root.screenState.allowed
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        // Pulled down past the top: the list again.
        onDragEnded: if (contentY < -64 && root.screenState.processingId.length === 0) root.screenState.load()
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 12

            OperationIntro {
                visible: root.screenState.allowed
                title: "Un règlement, deux responsables"
                message: "Les fonds restent réservés jusqu’au contrôle du justificatif par un second responsable. Pour un rapprochement REGIDESO, vérifiez le résultat de l’envoi initial."
                icon: "fact_check"
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.screenState.allowed && root.screenState.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "bill-settlement-error"
                visible: root.screenState.allowed && root.screenState.errorText.length > 0
                title: "Actualisation impossible"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.load()
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.allowed && root.screenState.emptyShown
                text: "Aucune facture à traiter."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
            }
            Repeater {
                model: root.screenState.allowed ? root.screenState.cards : []
                delegate: OperationSectionCard {
                    id: card
                    required property var modelData
                    objectName: "bill-settlement-card-" + modelData.index
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : 0
                        spacing: 6
                        RowLayout {
                            spacing: 8
                            Layout.fillWidth: true
                            Label {
                                text: card.modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                font.pixelSize: 16
                                color: ZorvaneTheme.palette.textPrimary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Rectangle {
                                radius: 10
                                color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g,
                                               ZorvaneTheme.palette.primary.b, 0.12)
                                implicitWidth: chip.implicitWidth + 16
                                implicitHeight: chip.implicitHeight + 6
                                Label {
                                    id: chip
                                    anchors.centerIn: parent
                                    text: card.modelData.statusLabel
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: ZorvaneTheme.palette.primary
                                }
                            }
                        }
                        Label {
                            text: card.modelData.amount
                            textFormat: Text.PlainText
                            font.bold: true
                            font.pixelSize: 18
                            color: ZorvaneTheme.palette.textPrimary
                        }
                        Repeater {
                            model: card.modelData.lines
                            delegate: Label {
                                required property string modelData
                                text: modelData
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                        Flow {
                            spacing: 8
                            Layout.fillWidth: true
                            ZorvaneButton {
                                objectName: "bill-settlement-claim"
                                visible: card.modelData.canClaim
                                enabled: card.modelData.actionsEnabled
                                text: "Prendre en charge"
                                iconName: "assignment_ind"
                                onClicked: root.screenState.act(card.modelData.index, card.modelData.paymentId, "claim")
                            }
                            ZorvaneButton {
                                objectName: "bill-settlement-propose"
                                visible: card.modelData.canPropose
                                enabled: card.modelData.actionsEnabled
                                text: card.modelData.proposeText
                                iconName: "upload_file"
                                onClicked: root.screenState.act(card.modelData.index, card.modelData.paymentId, "propose")
                            }
                            ZorvaneButton {
                                objectName: "bill-settlement-review"
                                visible: card.modelData.canReview
                                enabled: card.modelData.actionsEnabled
                                text: "Effectuer le second contrôle"
                                iconName: "fact_check"
                                onClicked: root.screenState.act(card.modelData.index, card.modelData.paymentId, "review")
                            }
                            ZorvaneButton {
                                objectName: "bill-settlement-reject"
                                visible: card.modelData.canReject
                                enabled: card.modelData.actionsEnabled
                                variant: ZorvaneButton.Outlined
                                text: "Refuser avant règlement"
                                iconName: "undo"
                                onClicked: root.screenState.act(card.modelData.index, card.modelData.paymentId, "reject")
                            }
                            ZorvaneButton {
                                objectName: "bill-settlement-verify"
                                visible: card.modelData.unsettled
                                enabled: !root.screenState.loading
                                variant: ZorvaneButton.Outlined
                                text: card.modelData.verifyText
                                iconName: "refresh"
                                onClicked: root.screenState.load()
                            }
                            ZorvaneButton {
                                objectName: "bill-settlement-proof"
                                visible: card.modelData.proofShown
                                variant: ZorvaneButton.Text
                                text: "Voir le justificatif"
                                iconName: "image"
                                onClicked: root.screenState.viewProof(card.modelData.index, card.modelData.paymentId)
                            }
                        }
                        ProgressBar {
                            visible: card.modelData.processing
                            indeterminate: true
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }

    BillDecisionDialog { decision: root.screenState.decision }
    FundingProofPreview { previewState: root.screenState.preview }
}
