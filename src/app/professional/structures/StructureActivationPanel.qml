import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Structures

// The activation card of a structure (agency or cash point): paying
// account, quote, consent, PIN and the settling of an interrupted
// activation. Hosts give `structure`, `tierCode`, `isCabine` and `host`
// (their state, a StructureActivationHost); the card does the rest.
Rectangle {
    id: root
    objectName: "structure-activation-panel"
    property var structure: ({})
    property string tierCode: "gold"
    property bool isCabine: false
    property QtObject host: null
    readonly property StructureActivationPanelState panelState: StructureActivationPanelState {
        structure: root.structure
        tierCode: root.tierCode
        isCabine: root.isCabine
        host: root.host
    }

    radius: 18
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    implicitWidth: 420
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10

        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            ZorvaneIcon { name: "verified_user"; color: ZorvaneTheme.palette.primary; size: 24 }
            Label {
                text: root.panelState.title
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 17
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
        Label {
            text: root.panelState.explanation
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }

        Label {
            objectName: "activation-completed"
            visible: root.panelState.completedOnly
            text: "Compte déjà activé. Aucun paiement initial à recommencer."
            color: ZorvaneTheme.palette.success
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }

        // Before the approval
        ColumnLayout {
            visible: !root.panelState.completedOnly && !root.panelState.approved
            spacing: 6
            Layout.fillWidth: true
            Label {
                text: "Aucun frais ni abonnement ne sera prélevé avant l’approbation Root."
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "activation-refresh"
                variant: ZorvaneButton.Text
                iconName: "refresh"
                text: "Actualiser l’approbation"
                enabled: !root.panelState.busy
                onClicked: root.panelState.refreshApproval()
            }
        }

        // Approved
        ColumnLayout {
            visible: !root.panelState.completedOnly && root.panelState.approved
            spacing: 8
            Layout.fillWidth: true
            Label {
                text: "Dossier approuvé. Choisissez le compte qui finance l’activation."
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "activation-source"
                label: "Compte source Money"
                textRole: "text"
                valueRole: "value"
                model: root.panelState.accountChoices
                currentIndex: root.panelState.accountIndex
                enabled: root.panelState.accountsEnabled
                // A source account short of the quote's debit, told at the
                // account it is read from.
                errorText: root.panelState.outcome.amountText
                Layout.fillWidth: true
                onActivated: (index) => root.panelState.chooseAccount(valueAt(index))
            }
            Label {
                text: root.panelState.beneficiaryText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "activation-quote"
                visible: !root.panelState.pending
                variant: ZorvaneButton.Outlined
                iconName: "request_quote"
                text: root.panelState.quoteButtonText
                enabled: root.panelState.quoteButtonEnabled
                onClicked: root.panelState.calculate()
            }
            ColumnLayout {
                objectName: "activation-quote-lines"
                visible: root.panelState.quoteShown
                spacing: 4
                Layout.fillWidth: true
                Rectangle { implicitHeight: 1; color: ZorvaneTheme.palette.border; Layout.fillWidth: true }
                Repeater {
                    model: root.panelState.quoteLines
                    delegate: RowLayout {
                        required property var modelData
                        spacing: 8
                        Layout.fillWidth: true
                        Label {
                            textFormat: Text.PlainText
                            text: modelData.label
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                        }
                        Label {
                            text: modelData.value
                            textFormat: Text.PlainText
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            horizontalAlignment: Text.AlignRight
                        }
                    }
                }
                Label {
                    text: "Le capital initial reste un fonds de travail utilisable après activation. Aucun changement de niveau du compte personnel du propriétaire n’est imposé."
                    color: ZorvaneTheme.palette.textSecondary
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Label {
                    text: "Les frais sont débités du compte de la structure. Le débit du compte source indiqué finance uniquement son éventuel approvisionnement."
                    color: ZorvaneTheme.palette.textSecondary
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
            Label {
                visible: text.length > 0
                text: root.panelState.scheduledNote
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.warning
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneCheckBox {
                objectName: "activation-consent"
                visible: root.panelState.consentVisible
                text: root.panelState.consentTitle
                checked: root.panelState.consent
                enabled: !root.panelState.busy && !root.panelState.pending
                Layout.fillWidth: true
                onToggled: root.panelState.consent = checked
            }
            Label {
                visible: root.panelState.consentVisible
                text: root.panelState.consentSubtitle
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                font.pixelSize: 12
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                Layout.leftMargin: 38
            }
            ColumnLayout {
                visible: root.panelState.pending
                spacing: 4
                Layout.fillWidth: true
                Label {
                    text: "Une demande attend vérification. Aucun nouveau devis ne sera envoyé."
                    color: ZorvaneTheme.palette.warning
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "activation-verify"
                    variant: ZorvaneButton.Text
                    iconName: "search"
                    text: "Vérifier cette activation"
                    enabled: !root.panelState.busy
                    onClicked: root.panelState.reconcile()
                }
            }
            ZorvaneButton {
                objectName: "activation-confirm"
                iconName: "verified"
                text: root.panelState.mainButtonText
                enabled: root.panelState.mainButtonEnabled
                Layout.fillWidth: true
                onClicked: root.panelState.confirm()
            }
        }

        // The activation paid, told once under its button (which the
        // active structure no longer shows), with its receipt.
        OperationStatusBanner {
            objectName: "activation-outcome"
            visible: root.panelState.outcome.actionText.length > 0
            title: root.panelState.outcome.title
            message: root.panelState.outcome.actionText
            tone: root.panelState.outcome.tone
            retryable: false
            Layout.fillWidth: true
        }
        ReceiptOfferButton {
            objectName: "activation-receipt"
            offered: root.panelState.outcome.hasReceipt
            about: "Ouvrir le reçu de l’activation"
            onClicked: root.panelState.outcome.openReceipt()
        }

        ProgressBar {
            visible: root.panelState.busy
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            objectName: "activation-message"
            visible: text.length > 0
            text: root.panelState.message
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }
}
