import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.Deposit

// The customer's manual Mobile Money requests: the form (operation, Money
// account, currency, operator, number, amount, the transfer reference of a
// deposit, the terms), the quote's review, the PIN and the request sent
// once; below, "Mes demandes" with their follow-up actions.
ZorvaneSliverScaffold {
    id: root
    objectName: "manual-service-screen"
    property alias serviceKind: manual.serviceKind
    readonly property ManualServiceScreenState screenState: ManualServiceScreenState { id: manual }
    readonly property bool occupied: screenState.busy || screenState.loading

    title: root.screenState.title
    maxContentWidth: 760
    refreshEnabled: !root.occupied
    refreshing: root.screenState.loading
    onRefreshRequested: root.screenState.load()
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    actions: [
        ZorvaneIconButton {
            objectName: "manual-refresh"
            enabled: !root.occupied
            iconName: "refresh"
            toolTipText: "Actualiser l’historique"
            onClicked: root.screenState.load()
        }
    ]

    component Line: Label {
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }

    ColumnLayout {
        width: Math.min(parent.width - 40, 760)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }

        FinancialIntentBanner {
            visible: root.screenState.intentsPresent
            mobileMoneyOnly: true
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            objectName: "manual-service-status"
            tone: OperationFeedbackTone.Warning
            title: root.screenState.bannerTitle
            message: root.screenState.bannerText
            Layout.fillWidth: true
        }

        ProgressBar {
            visible: root.screenState.loading
            indeterminate: true
            Layout.fillWidth: true
        }

        OperationSectionCard {
            visible: root.screenState.available
            Layout.fillWidth: true
            ColumnLayout {
                width: parent ? parent.width : implicitWidth
                spacing: 12

                ZorvaneComboBox {
                    objectName: "manual-operation"
                    label: "Opération"
                    enabled: !root.screenState.busy
                    model: [{ value: "withdrawal", text: "Retrait vers Mobile Money" },
                            { value: "deposit", text: "Dépôt reçu de Mobile Money" }]
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: root.screenState.operationType === "deposit" ? 1 : 0
                    Layout.fillWidth: true
                    onActivated: (index) => root.screenState.operationType = valueAt(index)
                }

                ZorvaneComboBox {
                    objectName: "manual-account-" + root.screenState.accountId
                    label: "Mon compte Money"
                    enabled: !root.screenState.busy
                    visible: root.screenState.accounts.length > 0
                    model: root.screenState.accounts
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: indexOfValue(root.screenState.accountId)
                    Layout.fillWidth: true
                    onActivated: (index) => root.screenState.chooseAccount(valueAt(index))
                }
                Line {
                    visible: root.screenState.accounts.length === 0
                    text: "Un compte Money personnel actif est requis. Actualisez vos comptes dans votre profil."
                }

                ZorvaneComboBox {
                    objectName: "manual-currency"
                    label: "Devise"
                    enabled: !root.screenState.busy
                    model: ["USD", "CDF"]
                    currentIndex: root.screenState.currency === "CDF" ? 1 : 0
                    Layout.fillWidth: true
                    onActivated: (index) => root.screenState.currency = (index === 1 ? "CDF" : "USD")
                }

                ZorvaneComboBox {
                    objectName: "manual-provider-" + root.screenState.operationType + "-" + root.screenState.currency
                                + "-" + root.screenState.provider
                    label: "Opérateur"
                    enabled: !root.screenState.busy
                    visible: root.screenState.providers.length > 0
                    model: root.screenState.providers
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: indexOfValue(root.screenState.provider)
                    Layout.fillWidth: true
                    onActivated: (index) => root.screenState.chooseProvider(valueAt(index))
                }
                Line {
                    visible: root.screenState.providers.length === 0
                    text: "Aucun canal réel n’est configuré pour cette opération et cette devise. Un dépôt exige un numéro de collecte vérifié par Zorvane."
                }

                ColumnLayout {
                    objectName: "manual-collection"
                    visible: root.screenState.collectionLines.length > 0
                    spacing: 4
                    Layout.fillWidth: true
                    Repeater {
                        model: root.screenState.collectionLines
                        TextEdit {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            required property string modelData
                            text: modelData
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            color: ZorvaneTheme.palette.textPrimary
                            selectionColor: ZorvaneTheme.palette.primary
                            Layout.fillWidth: true
                        }
                    }
                }

                ZorvaneTextField {
                    objectName: "manual-phone"
                    enabled: !root.screenState.busy
                    label: "Votre numéro Mobile Money"
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    text: root.screenState.phone
                    errorText: root.screenState.phoneError
                    maximumLength: 20
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.phone = text
                }

                ZorvaneTextField {
                    objectName: "manual-amount"
                    enabled: !root.screenState.busy
                    label: "Montant (" + root.screenState.currency + ")"
                    amount: true
                    text: root.screenState.amount
                    errorText: root.screenState.amountError
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.amount = text
                }

                ZorvaneTextField {
                    objectName: "manual-reference"
                    visible: root.screenState.operationType === "deposit"
                    enabled: !root.screenState.busy
                    label: "Référence réelle du transfert opérateur"
                    text: root.screenState.reference
                    errorText: root.screenState.referenceError
                    maximumLength: 80
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.reference = text
                }

                ZorvaneCheckBox {
                    objectName: "manual-terms"
                    enabled: !root.screenState.busy
                    text: "J’accepte le traitement manuel et ses conditions."
                    checked: root.screenState.termsAccepted
                    Layout.fillWidth: true
                    onToggled: root.screenState.termsAccepted = checked
                }
                Line {
                    text: root.screenState.termsText
                }

                ZorvaneButton {
                    objectName: "manual-submit"
                    text: "Vérifier la demande manuelle"
                    iconName: "checklist"
                    variant: ZorvaneButton.Filled
                    busy: root.screenState.busy || root.screenState.outcome.busy
                    enabled: root.screenState.canSubmit && !root.screenState.outcome.busy
                    Layout.fillWidth: true
                    onClicked: root.screenState.submit()
                }
                // The request's outcome, told once under its button, and the
                // receipt of what a withdrawal reserved.
                OperationStatusBanner {
                    id: manualOutcome
                    objectName: "manual-outcome"
                    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                        target: manualOutcome
                        shown: manualOutcome.visible
                    }
                    visible: !root.screenState.actionTold && root.screenState.outcome.actionText.length > 0
                    title: root.screenState.outcome.title
                    message: root.screenState.outcome.actionText
                    tone: root.screenState.outcome.tone
                    retryable: false
                    Layout.fillWidth: true
                }
                ReceiptOfferButton {
                    objectName: "manual-receipt"
                    offered: !root.screenState.actionTold && root.screenState.outcome.hasReceipt
                    about: "Ouvrir le reçu de la demande"
                    onClicked: root.screenState.outcome.openReceipt()
                }
            }
        }

        ZorvaneButton {
            objectName: "manual-waiting"
            visible: !root.screenState.available
            enabled: false
            text: "En attente"
            iconName: "schedule"
            variant: ZorvaneButton.Filled
            Layout.fillWidth: true
        }

        ZorvaneButton {
            objectName: "manual-history-link"
            text: "Consulter mon historique"
            iconName: "history"
            variant: ZorvaneButton.Outlined
            onClicked: WidgetNavigator.push("/transactions")
        }

        Label {
            text: "Mes demandes"
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        // A listed request's cancellation or reconfirmation: its outcome,
        // told once above the list it changed, with its receipt.
        OperationStatusBanner {
            id: actionOutcome
            objectName: "manual-action-outcome"
            readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                target: actionOutcome
                shown: actionOutcome.visible
            }
            visible: root.screenState.actionTold && root.screenState.outcome.actionText.length > 0
            title: root.screenState.outcome.title
            message: root.screenState.outcome.actionText
            tone: root.screenState.outcome.tone
            retryable: false
            Layout.fillWidth: true
        }
        ReceiptOfferButton {
            objectName: "manual-action-receipt"
            offered: root.screenState.actionTold && root.screenState.outcome.hasReceipt
            about: "Ouvrir le reçu de l’action sur la demande"
            onClicked: root.screenState.outcome.openReceipt()
        }

        OperationStatusBanner {
            objectName: "manual-history-error"
            visible: root.screenState.historyError.length > 0
            tone: OperationFeedbackTone.Error
            title: "Historique indisponible"
            message: root.screenState.historyError
            retryable: true
            Layout.fillWidth: true
            onRetry: root.screenState.load()
        }

        Line {
            visible: root.screenState.historyEmpty
            text: "Aucune demande enregistrée."
        }

        Repeater {
            model: root.screenState.requests
            OperationSectionCard {
                id: card
                required property var modelData
                objectName: modelData.key
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent ? parent.width : implicitWidth
                    spacing: 4
                    Label {
                        text: card.modelData.status
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Line { text: card.modelData.operatorLine }
                    Line { text: card.modelData.amountText; color: ZorvaneTheme.palette.textPrimary }
                    Line { text: card.modelData.feeText }
                    TextEdit {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        visible: text.length > 0
                        text: card.modelData.referenceLine
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Line { visible: text.length > 0; text: card.modelData.message }
                    TextEdit {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        visible: text.length > 0
                        text: card.modelData.shortReference
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    TextEdit {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        // The request's follow-up number, given on purpose.
                        property bool technicalValue: true
                        text: card.modelData.trackLine
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.WrapAnywhere
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        Repeater {
                            model: card.modelData.actions
                            ZorvaneButton {
                                required property var modelData
                                objectName: "manual-request-" + modelData.word
                                text: modelData.label
                                variant: ZorvaneButton.Text
                                enabled: modelData.enabled && !root.screenState.outcome.busy
                                onClicked: root.screenState.action(card.modelData.index, modelData.word)
                            }
                        }
                    }
                }
            }
        }

        ZorvaneButton {
            objectName: "manual-next"
            visible: root.screenState.hasMore
            enabled: !root.screenState.loading
            text: "Demandes suivantes"
            variant: ZorvaneButton.Outlined
            onClicked: root.screenState.nextPage()
        }
        ZorvaneButton {
            objectName: "manual-recent"
            visible: root.screenState.paged
            enabled: !root.screenState.loading
            text: "Revenir aux demandes récentes"
            variant: ZorvaneButton.Text
            onClicked: root.screenState.load()
        }

        Item { implicitHeight: 24 }
    }
}
