import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.CashPoints
import Zorvane.MoneyStep

// "Envoi d’espèces vers une autre cabine": the form, the quote, or the
// collection still to reconcile.
OperationSectionCard {
    id: root
    objectName: "cabine-cash-sending"
    property CabineNetworkScreenState screenState
    readonly property string view: screenState ? screenState.sendingView : "closed"
    readonly property bool busy: screenState ? screenState.busy : true
    readonly property var documentTypes: [
        { value: "national_id", text: "Carte d’identité" },
        { value: "passport", text: "Passeport" },
        { value: "voter_card", text: "Carte d’électeur" },
        { value: "other", text: "Autre pièce autorisée" }
    ]
    function documentIndex(type) {
        for (let i = 0; i < documentTypes.length; ++i)
            if (documentTypes[i].value === type)
                return i
        return 0
    }

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 12

        Label {
            objectName: "cabine-cash-sending-closed"
            visible: root.view === "closed"
            text: "L’envoi en espèces s’ouvre dans les points habilités."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }

        // The collection whose outcome is still to be known.
        ColumnLayout {
            visible: root.view === "pending"
            spacing: 10
            Layout.fillWidth: true
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneIcon { name: "warning"; color: ZorvaneTheme.palette.warning }
                Label {
                    objectName: "cabine-cash-sending-pending"
                    text: root.screenState ? root.screenState.pendingLine : ""
                    textFormat: Text.PlainText
                    font.bold: true
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "cabine-cash-sending-verify"
                    text: "Vérifier le résultat"
                    iconName: "sync"
                    enabled: !root.busy
                    onClicked: root.screenState.recover()
                }
                ZorvaneButton {
                    objectName: "cabine-cash-sending-resume"
                    variant: ZorvaneButton.Outlined
                    text: "Reprendre le même devis"
                    enabled: !root.busy
                    onClicked: root.screenState.issue()
                }
            }
        }

        // The quote.
        ColumnLayout {
            visible: root.view === "quote"
            spacing: 10
            Layout.fillWidth: true
            Label {
                objectName: "cabine-cash-sending-quote-recipient"
                text: root.screenState ? root.screenState.quoteRecipientLine : ""
                textFormat: Text.PlainText
                font.bold: true
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                objectName: "cabine-cash-sending-quote-cash"
                text: root.screenState ? root.screenState.quoteCashLine : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "cabine-cash-sending-abandon"
                    variant: ZorvaneButton.Text
                    text: "Abandonner le devis"
                    enabled: !root.busy
                    onClicked: root.screenState.abandonQuote()
                }
                ZorvaneButton {
                    objectName: "cabine-cash-sending-collect"
                    text: "Confirmer les espèces reçues"
                    iconName: "payments"
                    enabled: !root.busy
                    onClicked: root.screenState.issue()
                }
            }
        }

        // The form.
        ColumnLayout {
            visible: root.view === "form"
            spacing: 12
            Layout.fillWidth: true
            RowLayout {
                spacing: 4
                Layout.fillWidth: true
                ZorvaneTextField {
                    objectName: "cabine-cash-sending-search"
                    label: "Chercher une cabine de destination"
                    text: root.screenState ? root.screenState.searchText : ""
                    enabled: !root.busy
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.searchText = text
                    onAccepted: root.screenState.search()
                }
                ZorvaneIconButton {
                    objectName: "cabine-cash-sending-search-button"
                    iconName: "search"
                    toolTipText: "Chercher"
                    Accessible.name: "Chercher"
                    enabled: !root.busy
                    Layout.alignment: Qt.AlignBottom
                    onClicked: root.screenState.search()
                }
            }
            ZorvaneComboBox {
                objectName: "cabine-cash-sending-destination"
                label: "Point de destination"
                model: root.screenState ? root.screenState.destinations : []
                textRole: "text"
                valueRole: "value"
                currentIndex: root.screenState ? root.screenState.destinationIndex : -1
                enabled: !root.busy
                Layout.fillWidth: true
                onActivated: (index) => root.screenState.selectDestination(root.screenState.destinations[index].value)
            }
            ZorvaneButton {
                objectName: "cabine-cash-sending-more"
                visible: root.screenState && root.screenState.hasMore
                variant: ZorvaneButton.Text
                text: "Afficher plus de points"
                enabled: !root.busy
                onClicked: root.screenState.searchMore()
            }
            ZorvaneTextField {
                objectName: "cabine-cash-sending-sender"
                label: "Nom complet de l’expéditeur"
                text: root.screenState ? root.screenState.senderName : ""
                enabled: !root.busy
                Layout.fillWidth: true
                onTextEdited: root.screenState.senderName = text
            }
            ZorvaneTextField {
                objectName: "cabine-cash-sending-recipient"
                label: "Nom complet du destinataire"
                text: root.screenState ? root.screenState.recipientName : ""
                enabled: !root.busy
                Layout.fillWidth: true
                onTextEdited: root.screenState.recipientName = text
            }
            ZorvaneComboBox {
                objectName: "cabine-cash-sending-document-type"
                label: "Pièce originale de l’expéditeur"
                model: root.documentTypes
                textRole: "text"
                valueRole: "value"
                currentIndex: root.screenState ? root.documentIndex(root.screenState.documentType) : 0
                enabled: !root.busy
                Layout.fillWidth: true
                onActivated: (index) => root.screenState.documentType = root.documentTypes[index].value
            }
            ZorvaneTextField {
                objectName: "cabine-cash-sending-document-number"
                label: "Numéro de la pièce"
                maximumLength: 32
                text: root.screenState ? root.screenState.documentNumber : ""
                enabled: !root.busy
                Layout.fillWidth: true
                onTextEdited: root.screenState.documentNumber = text
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneTextField {
                    objectName: "cabine-cash-sending-amount"
                    label: "Montant à remettre"
                    amount: true
                    text: root.screenState ? root.screenState.amountText : ""
                    enabled: !root.busy
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.amountText = text
                }
                ZorvaneComboBox {
                    objectName: "cabine-cash-sending-currency"
                    label: "Devise"
                    model: ["CDF", "USD"]
                    currentIndex: root.screenState && root.screenState.currency === "USD" ? 1 : 0
                    enabled: !root.busy
                    Layout.preferredWidth: 120
                    onActivated: (index) => root.screenState.currency = model[index]
                }
            }
            ZorvaneButton {
                objectName: "cabine-cash-sending-prepare"
                text: "Préparer le devis"
                iconName: "request_quote"
                enabled: root.screenState && root.screenState.canPrepare
                onClicked: root.screenState.prepare()
            }
        }

        CabineNetworkMessage { screenState: root.screenState; place: "sending" }
        // The collection's outcome, told once under the section (a wrong
        // count is told at its field), with its receipt.
        OperationStatusBanner {
            id: sendingBanner
            objectName: "cabine-cash-sending-outcome"
            readonly property MoneyStepOutcome outcome: root.screenState ? root.screenState.sendingOutcome : null
            visible: outcome !== null && outcome.shown && outcome.amountText.length === 0
            title: outcome ? outcome.title : ""
            message: outcome ? outcome.text : ""
            tone: outcome ? outcome.tone : OperationFeedbackTone.Info
            Layout.fillWidth: true
            readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                target: sendingBanner
                shown: sendingBanner.visible
                margin: 96
            }
        }
        ReceiptOfferButton {
            objectName: "cabine-cash-sending-receipt-offer"
            offered: sendingBanner.outcome !== null && sendingBanner.outcome.hasReceipt
            about: "Ouvrir le reçu de l’encaissement"
            onClicked: sendingBanner.outcome.openReceipt()
        }
    }
}
