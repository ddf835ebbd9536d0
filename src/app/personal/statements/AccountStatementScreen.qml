import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Statements

// Statements of the active money account: the issued ones of a currency,
// with their PDFs, and the purchase of a new one for a chosen period.
ZorvaneSliverScaffold {
    id: root
    objectName: "statements-screen"
    property string account: ""
    readonly property AccountStatementScreenState screenState: AccountStatementScreenState { account: root.account }

    title: "Relevés de compte"
    refreshEnabled: true
    onRefreshRequested: root.screenState.pullToRefresh()

    ColumnLayout {
        width: Math.min(parent.width - 32, 760)
        x: (parent.width - width) / 2
        spacing: 16

        Item { implicitHeight: 4 }

        ColumnLayout {
            visible: root.screenState.signedIn
            spacing: 8
            Layout.fillWidth: true

            Label { text: "Compte Zorvane"; color: ZorvaneTheme.palette.textPrimary; font.bold: true; font.pixelSize: 16 }
            ZorvaneComboBox {
                id: accountPicker
                objectName: "statements-account"
                visible: root.screenState.showAccountPicker
                enabled: root.screenState.accountPickerEnabled
                model: root.screenState.accountChoices
                textRole: "label"
                currentIndex: root.screenState.activeChoice
                Accessible.name: "Compte"
                Layout.fillWidth: true
                onActivated: index => root.screenState.chooseAccount(index)
            }
            Label {
                objectName: "statements-route-account"
                visible: root.screenState.routeAccountLabel.length > 0
                text: root.screenState.routeAccountLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            StatementChip {
                objectName: "statements-select-account"
                visible: root.screenState.showSelectRouteAccount
                enabled: !root.screenState.accountsLoading
                text: "Sélectionner ce compte"
                onClicked: root.screenState.selectRouteAccount()
            }
            ProgressBar { visible: root.screenState.accountsLoading; indeterminate: true; Layout.fillWidth: true }
            Label {
                objectName: "statements-access"
                visible: root.screenState.accessText.length > 0
                text: root.screenState.accessText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            visible: root.screenState.hasScope
            spacing: 16
            Layout.fillWidth: true

            ProgressBar { visible: root.screenState.busy; indeterminate: true; Layout.fillWidth: true }

            OperationStatusBanner {
                objectName: "statements-error"
                visible: root.screenState.errorText.length > 0
                title: "Relevé à vérifier"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                retryable: !root.screenState.busy
                Layout.fillWidth: true
                onRetry: root.screenState.refresh()
            }

            OperationStatusBanner {
                objectName: "statements-notice"
                visible: root.screenState.noticeText.length > 0
                title: "Relevés Zorvane"
                message: root.screenState.noticeText
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }

            OperationSectionCard {
                objectName: "statements-pending"
                visible: root.screenState.hasPending
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    Label { text: "Reprendre une demande"; color: ZorvaneTheme.palette.textPrimary; font.bold: true; font.pixelSize: 16 }
                    Label { textFormat: Text.PlainText; text: root.screenState.pendingPeriodText; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    Label {
                        visible: text.length > 0
                        textFormat: Text.PlainText
                        text: root.screenState.pendingTotalText
                        color: ZorvaneTheme.palette.textPrimary
                        font.bold: true
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: text.length > 0
                        textFormat: Text.PlainText
                        text: root.screenState.pendingRateText
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        StatementChip {
                            objectName: "statements-verify"
                            text: "Vérifier le résultat"
                            enabled: !root.screenState.busy
                            onClicked: root.screenState.verifyPending()
                        }
                        StatementChip {
                            objectName: "statements-resume"
                            visible: root.screenState.canResume
                            text: "Reprendre la confirmation"
                            selected: true
                            enabled: !root.screenState.busy
                            onClicked: root.screenState.resumePending()
                        }
                    }
                }
            }

            OperationSectionCard {
                objectName: "statements-issued"
                visible: root.screenState.issuedRow.id !== undefined
                Layout.fillWidth: true
                StatementRow {
                    width: parent.width
                    title: root.screenState.issuedRow.title || ""
                    subtitle: root.screenState.issuedRow.subtitle || ""
                    saveEnabled: !root.screenState.busy
                    onSave: root.screenState.savePdf(root.screenState.issuedRow.id)
                }
            }

            OperationSectionCard {
                objectName: "statements-new"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    Label { text: "Nouveau relevé"; color: ZorvaneTheme.palette.textPrimary; font.bold: true; font.pixelSize: 16 }
                    RowLayout {
                        spacing: 8
                        Repeater {
                            model: [{ code: "USD", label: "USD" }, { code: "CDF", label: "FC" }]
                            delegate: StatementChip {
                                required property var modelData
                                objectName: "statements-currency-" + modelData.code
                                text: modelData.label
                                selected: root.screenState.currency === modelData.code
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.setCurrency(modelData.code)
                            }
                        }
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        StatementChip {
                            objectName: "statements-from"
                            text: root.screenState.fromText
                            enabled: root.screenState.canPickDays
                            onClicked: root.screenState.pickDay(false)
                        }
                        StatementChip {
                            objectName: "statements-to"
                            text: root.screenState.toText
                            enabled: root.screenState.canPickDays
                            onClicked: root.screenState.pickDay(true)
                        }
                    }
                    Label {
                        text: "Choisissez une période d’au plus 10 ans, terminée au plus tard hier à Kinshasa."
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: text.length > 0
                        textFormat: Text.PlainText
                        text: root.screenState.startingPriceText
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: root.screenState.consultOnly
                        text: "Le mandat de ce compte permet de consulter les relevés déjà émis."
                        color: ZorvaneTheme.palette.warning
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: root.screenState.issuingUnavailable
                        text: "Les nouvelles éditions sont indisponibles pour cette devise."
                        color: ZorvaneTheme.palette.warning
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    OperationPrimaryButton {
                        objectName: "statements-quote"
                        visible: root.screenState.showQuoteButton
                        label: "Afficher le devis"
                        busyLabel: "Afficher le devis"
                        iconName: "assessment"
                        enabled: root.screenState.canQuote
                        Layout.fillWidth: true
                        onClicked: root.screenState.requestQuote()
                    }
                    ColumnLayout {
                        objectName: "statements-terms"
                        visible: root.screenState.hasTerms
                        spacing: 6
                        Layout.fillWidth: true
                        Rectangle { color: ZorvaneTheme.palette.border; implicitHeight: 1; Layout.fillWidth: true }
                        Repeater {
                            model: root.screenState.termsLines
                            delegate: Label {
                                required property string modelData
                                required property int index
                                text: modelData
                                textFormat: Text.PlainText
                                color: index === 0 ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
                                font.bold: index === 0
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: root.screenState.termsTotalText
                            color: ZorvaneTheme.palette.primary
                            font.bold: true
                            font.pixelSize: 17
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        // A balance short of the price, told beside it.
                        Label {
                            id: priceRefusal
                            objectName: "statements-price-refusal"
                            readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                                target: priceRefusal
                                shown: priceRefusal.visible
                            }
                            visible: text.length > 0
                            text: root.screenState.outcome.amountText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.danger
                            Accessible.role: Accessible.AlertMessage
                            Accessible.name: text
                            Layout.fillWidth: true
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: root.screenState.termsExpiryText
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        OperationPrimaryButton {
                            objectName: "statements-confirm"
                            label: "Confirmer avec mon PIN"
                            busyLabel: "Confirmer avec mon PIN"
                            iconName: "pin"
                            enabled: root.screenState.canConfirm
                            Layout.fillWidth: true
                            onClicked: root.screenState.confirmTerms()
                        }
                    }
                    // A purchase's outcome, told once under its quote, with
                    // the receipt of the statement paid.
                    MoneyStepToldOutcome {
                        outcome: root.screenState.outcome
                        bannerName: "statements-outcome"
                        receiptName: "statements-receipt"
                        about: "Ouvrir le reçu du relevé payé"
                    }
                }
            }

            OperationSectionCard {
                objectName: "statements-history"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 12
                    Label { textFormat: Text.PlainText; text: root.screenState.statementsTitle; color: ZorvaneTheme.palette.textPrimary; font.bold: true; font.pixelSize: 16 }
                    Label {
                        visible: root.screenState.historyEmpty
                        text: "Aucun relevé pour cette devise."
                        color: ZorvaneTheme.palette.textSecondary
                    }
                    Repeater {
                        model: root.screenState.statementRows
                        delegate: StatementRow {
                            required property var modelData
                            title: modelData.title
                            subtitle: modelData.subtitle
                            saveEnabled: !root.screenState.busy
                            Layout.fillWidth: true
                            onSave: root.screenState.savePdf(modelData.id)
                        }
                    }
                    StatementChip {
                        objectName: "statements-more"
                        visible: root.screenState.hasMore
                        enabled: !root.screenState.busy
                        text: "Voir les relevés suivants"
                        Layout.fillWidth: true
                        onClicked: root.screenState.loadMore()
                    }
                }
            }
        }

        Item { implicitHeight: 24 }
    }

    // A day of the state ({year, month, day}) as the picker reads one: its noon.
    function dayOf(value) { return new Date(value.year || 2000, (value.month || 1) - 1, value.day || 1, 12) }
    ZorvaneDatePicker {
        id: dayPicker
        objectName: "statements-day-picker"
        yearSteps: true
        title: root.screenState.pickerHelp
        onChosen: (day) => root.screenState.chooseDay(day.getFullYear(), day.getMonth() + 1, day.getDate())
        // Escape, "Annuler" or a press outside: no day chosen.
        onClosed: root.screenState.cancelPicker()
    }
    Connections {
        target: root.screenState
        function onPickerChanged() {
            if (root.screenState.pickerOpen) {
                // The range of this opening, read before it shows.
                dayPicker.firstDay = root.dayOf(root.screenState.pickerMinimum)
                dayPicker.lastDay = root.dayOf(root.screenState.pickerMaximum)
                dayPicker.initialDay = root.dayOf(root.screenState.pickerInitial)
                dayPicker.selectedDay = dayPicker.initialDay
                dayPicker.open()
            } else
                dayPicker.close()
        }
    }
}
