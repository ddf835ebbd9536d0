import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.CashPoints

// The route /cabine/network: the cash point's own points and their hours,
// the customers' availability requests, the sending of cash to another
// cash point and the steps of the transfers it takes part in.
ZorvaneSliverScaffold {
    id: root
    objectName: "cabine-network-screen"
    property string agencyId: ""
    readonly property CabineNetworkScreenState screenState: CabineNetworkScreenState {
        id: network
        agencyId: root.agencyId
    }
    title: "Réseau des cabines"
    maxContentWidth: 1280
    refreshEnabled: network.hasCabine
    refreshing: false
    onRefreshRequested: network.refresh()

    Component.onCompleted: Later.invoke(network, "start")

    Connections {
        target: network
        function onChanged() {
            root.followDialog(availabilityDialog, "availability")
            root.followDialog(evidenceDialog, "evidence")
        }
        function onSnack(text) { OperationFeedbackScope.show(text, OperationFeedbackTone.Success) }
    }
    // Each dialog is open exactly while the running operation waits for it;
    // a dialog's close refuses only the wait that is its own.
    function followDialog(dialog, name) {
        if (network.dialog === name && !dialog.visible)
            dialog.open()
        else if (network.dialog !== name && dialog.visible)
            dialog.close()
    }
    CabineNetworkAvailabilityDialog {
        id: availabilityDialog
        message: network.dialogMessage
        onChosen: (minutes) => network.answerAvailability(minutes)
        onClosed: if (network.dialog === "availability") network.dialogClosed()
    }
    CabineNetworkEvidenceDialog {
        id: evidenceDialog
        title: network.dialogTitle
        message: network.dialogMessage
        statement: network.dialogStatement
        askIdentity: network.askIdentity
        askPickupCode: network.askPickupCode
        askAmount: network.askAmount
        askReason: network.askReason
        codeError: network.evidenceError
        keptDocumentType: network.keptDocumentType
        keptDocumentNumber: network.keptDocumentNumber
        keptPickupCode: network.keptPickupCode
        keptCashAmount: network.keptCashAmount
        keptStatement: network.keptStatement
        checking: network.evidenceChecking
        amountError: network.evidenceAmountError
        onAmountEdited: (text) => network.evidenceEdited(text)
        onAnswered: (answer) => network.answerEvidence(answer)
        // Its close ends its own wait only: after an answer the next step
        // (the review) may already be open when the exit transition ends.
        onClosed: if (network.dialog === "evidence") network.dialogClosed()
    }

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 16

        Label {
            objectName: "cabine-network-no-cabine"
            visible: !network.hasCabine
            text: "Choisissez une cabine active depuis son tableau de bord."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ProgressBar {
            objectName: "cabine-network-progress"
            visible: network.busy
            indeterminate: true
            Layout.fillWidth: true
        }
        CabineNetworkMessage { screenState: network }

        CabineNetworkReceiptCard {
            visible: network.hasReceipt
            screenState: network
            Layout.fillWidth: true
        }

        ColumnLayout {
            visible: network.hasCabine
            spacing: 16
            Layout.fillWidth: true

            OperationSectionCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent ? parent.width : 0
                    spacing: 12
                    ZorvaneComboBox {
                        id: originChoice
                        objectName: "cabine-network-origin"
                        label: "Point d’origine"
                        model: network.origins
                        textRole: "text"
                        valueRole: "value"
                        currentIndex: network.originIndex
                        enabled: !network.busy
                        Layout.fillWidth: true
                        onActivated: (index) => network.selectOrigin(network.origins[index].value)
                    }
                    ZorvaneTextField {
                        objectName: "cabine-network-hours"
                        visible: network.originId.length > 0
                        label: "Horaires affichés dans l’annuaire"
                        text: network.hoursText
                        maximumLength: 240
                        enabled: !network.busy
                        Layout.fillWidth: true
                        onTextEdited: network.hoursText = text
                    }
                    ZorvaneButton {
                        objectName: "cabine-network-publish-hours"
                        visible: network.originId.length > 0
                        variant: ZorvaneButton.Tonal
                        text: "Publier les horaires"
                        iconName: "schedule"
                        enabled: !network.busy
                        onClicked: network.publishHours()
                    }
                    CabineNetworkMessage { screenState: network; place: "hours" }
                }
            }

            CabineNetworkSectionTitle { text: "Demandes de disponibilité" }
            Label {
                visible: network.requests.length === 0 && !network.busy
                text: "Aucune demande reçue."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
            }
            Repeater {
                model: network.requests
                delegate: OperationSectionCard {
                    required property var modelData
                    required property int index
                    objectName: "cabine-network-request-" + index
                    Layout.fillWidth: true
                    ColumnLayout {
                    width: parent ? parent.width : 0
                    spacing: 8
                    RowLayout {
                        spacing: 8
                        Layout.fillWidth: true
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: modelData.line
                                textFormat: Text.PlainText
                                font.bold: true
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                visible: text.length > 0
                                text: modelData.requester
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                text: modelData.stateLabel
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                        ZorvaneIconButton {
                            objectName: "cabine-network-request-confirm-" + index
                            visible: modelData.pending
                            iconName: "check_circle"
                            iconColor: ZorvaneTheme.palette.success
                            toolTipText: "Confirmer les espèces"
                            Accessible.name: "Confirmer les espèces"
                            enabled: !network.busy
                            onClicked: network.answerRequest(index, true)
                        }
                        ZorvaneIconButton {
                            objectName: "cabine-network-request-decline-" + index
                            visible: modelData.pending
                            iconName: "cancel"
                            iconColor: ZorvaneTheme.palette.danger
                            toolTipText: "Montant indisponible"
                            Accessible.name: "Montant indisponible"
                            enabled: !network.busy
                            onClicked: network.answerRequest(index, false)
                        }
                    }
                    CabineNetworkMessage { screenState: network; place: "requests"; row: index }
                    }
                }
            }

            CabineNetworkSectionTitle { text: "Envoi d’espèces vers une autre cabine" }
            CabineCashSendingSection {
                screenState: network
                Layout.fillWidth: true
            }

            CabineNetworkSectionTitle { text: "Envois et remises" }
            Label {
                visible: network.transfers.length === 0 && !network.busy
                text: "Aucun envoi enregistré."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
            }
            Repeater {
                model: network.transfers
                delegate: ColumnLayout {
                    required property var modelData
                    required property int index
                    spacing: 8
                    Layout.fillWidth: true
                    CabineNetworkTransferCard {
                        objectName: "cabine-network-transfer-" + index
                        transfer: modelData
                        rowIndex: index
                        screenState: network
                        Layout.fillWidth: true
                    }
                    CabineNetworkMessage { screenState: network; place: "transfers"; row: index }
                }
            }
            // A pick-up's, a handover's or a restitution's outcome, told once
            // under the transfers (a wrong code or count is told in its
            // dialog), with its receipt.
            OperationStatusBanner {
                id: pickupBanner
                objectName: "cabine-network-pickup-outcome"
                visible: network.pickupOutcome.shown && network.pickupOutcome.codeText.length === 0
                         && network.pickupOutcome.amountText.length === 0
                title: network.pickupOutcome.title
                message: network.pickupOutcome.text
                tone: network.pickupOutcome.tone
                Layout.fillWidth: true
                readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                    target: pickupBanner
                    shown: pickupBanner.visible
                    margin: 96
                }
            }
            ReceiptOfferButton {
                objectName: "cabine-network-pickup-receipt-offer"
                offered: network.pickupOutcome.hasReceipt
                about: "Ouvrir le reçu de l’envoi"
                onClicked: network.pickupOutcome.openReceipt()
            }
        }
    }
}
