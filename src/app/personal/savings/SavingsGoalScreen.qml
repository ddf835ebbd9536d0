import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Savings

// One savings goal: its card, deposits and withdrawals, the automatic
// funding, the dealer of a car project, the movements and the runs.
FocusedFlowScaffold {
    id: root
    objectName: "savings-goal-screen"
    property string goalId: ""
    readonly property SavingsGoalScreenState screenState: SavingsGoalScreenState {
        goalId: root.goalId
        onNoticeRequested: (text) => OperationFeedbackScope.show(text, OperationFeedbackTone.Info)
    }
    readonly property SavingsGuard guard: screenState.guard

    title: screenState.title
    showContextBanners: true
    actions: [
        ZorvaneToolButton {
            objectName: "savings-goal-refresh"
            enabled: root.screenState.canReload
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.reload()
        }
    ]

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 12
            width: flick.width - 32
            spacing: 14

            OperationStatusBanner {
                objectName: "savings-goal-status"
                visible: root.guard.hasStatus
                title: root.guard.statusTitle
                message: root.guard.statusMessage
                tone: OperationFeedbackTone.Error
                retryable: root.guard.canRefresh
                onRetry: root.screenState.reload()
                Layout.fillWidth: true
            }

            Rectangle {
                objectName: "savings-goal-stale-notice"
                visible: root.screenState.staleNotice.length > 0
                radius: 14
                color: WidgetStyle.tint(ZorvaneTheme.palette.warning, 0.14, ZorvaneTheme.palette.surface)
                border.color: ZorvaneTheme.palette.warning
                implicitHeight: staleRow.implicitHeight + 20
                Layout.fillWidth: true
                RowLayout {
                    id: staleRow
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 8
                    ZorvaneIcon { name: "warning"; color: ZorvaneTheme.palette.warning }
                    Label {
                        text: root.screenState.staleNotice
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "savings-goal-stale-refresh"
                        text: "Actualiser"
                        variant: ZorvaneButton.Text
                        onClicked: root.screenState.refreshFromNotice()
                    }
                    ZorvaneToolButton {
                        contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.textSecondary }
                        Accessible.name: "Fermer"
                        onClicked: root.screenState.dismissNotice()
                    }
                }
            }

            ProgressBar {
                visible: root.guard.loading
                indeterminate: true
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: root.screenState.hasGoal
                spacing: 14
                Layout.fillWidth: true

                SavingsGoalCard {
                    card: root.screenState.card
                    Layout.fillWidth: true
                }

                RowLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "savings-goal-deposit"
                        text: "Verser"
                        iconName: "add"
                        variant: ZorvaneButton.Filled
                        enabled: root.screenState.canDeposit
                        onClicked: root.screenState.deposit()
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "savings-goal-withdraw"
                        text: "Retirer"
                        iconName: "arrow_upward"
                        variant: ZorvaneButton.Outlined
                        enabled: root.screenState.canAct
                        onClicked: root.screenState.withdraw()
                        Layout.fillWidth: true
                    }
                }

                // A deposit's or withdrawal's outcome once its form is closed
                // (a success, a result to verify), and its receipt.
                OperationStatusBanner {
                    objectName: "savings-goal-outcome"
                    // A refusal is said under the buttons (the line below).
                    visible: !root.screenState.form.open && root.screenState.outcome.actionText.length > 0
                             && !root.screenState.outcome.refused && !root.screenState.dealerTold
                    title: root.screenState.outcome.title
                    message: root.screenState.outcome.actionText
                    tone: root.screenState.outcome.tone
                    retryable: false
                    Layout.fillWidth: true
                }
                ReceiptOfferButton {
                    objectName: "savings-goal-receipt"
                    offered: !root.screenState.form.open && root.screenState.outcome.hasReceipt
                             && !root.screenState.dealerTold
                    onClicked: root.screenState.outcome.openReceipt()
                }
                Label {
                    objectName: "savings-goal-refusal"
                    visible: text.length > 0
                    text: root.screenState.actionRefusal
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.danger
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                    Layout.fillWidth: true
                }

                Label {
                    visible: root.screenState.locked
                    text: "Cette tirelire comporte un verrouillage. Les retraits suivent les conditions définies pour ce compte."
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }

                OperationSectionCard {
                    objectName: "savings-goal-schedule"
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : 0
                        spacing: 6
                        Label {
                            text: "Alimentation automatique"
                            font.pixelSize: 17
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                        }
                        Label {
                            visible: !root.screenState.hasSchedule
                            text: "Définissez un montant et une fréquence pour alimenter ce projet depuis votre compte Money personnel."
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: root.screenState.hasSchedule
                            text: root.screenState.scheduleHeadline
                            textFormat: Text.PlainText
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Repeater {
                            model: root.screenState.scheduleLines
                            delegate: Label {
                                required property string modelData
                                text: modelData
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                        }
                        Label {
                            text: "En cas de solde insuffisant, l’échéance est sautée. La prochaine suit la fréquence choisie, sans cumul des versements manqués."
                            wrapMode: Text.WordWrap
                            font.pixelSize: 12
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Flow {
                            spacing: 8
                            Layout.fillWidth: true
                            ZorvaneButton {
                                objectName: "savings-goal-program"
                                text: root.screenState.programText
                                iconName: "event_repeat"
                                variant: ZorvaneButton.Outlined
                                enabled: root.screenState.canSchedule
                                onClicked: root.screenState.program()
                            }
                            ZorvaneButton {
                                objectName: "savings-goal-toggle"
                                visible: root.screenState.showToggle
                                text: root.screenState.toggleText
                                iconName: root.screenState.toggleIcon
                                variant: ZorvaneButton.Text
                                enabled: root.screenState.canSchedule
                                onClicked: root.screenState.toggleSchedule()
                            }
                        }
                    }
                }

                OperationSectionCard {
                    objectName: "savings-goal-dealer"
                    visible: root.screenState.isCar
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : 0
                        spacing: 6
                        Label {
                            text: "Votre concessionnaire"
                            font.pixelSize: 17
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                        }
                        Label {
                            text: root.screenState.dealerName
                            textFormat: Text.PlainText
                            font.weight: Font.DemiBold
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: text.length > 0
                            text: root.screenState.dealerCity
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                        }
                        Label {
                            text: "Cette association ne déclenche aucun paiement. Le concessionnaire ne voit ni votre solde ni vos versements d’épargne."
                            wrapMode: Text.WordWrap
                            font.pixelSize: 12
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Flow {
                            spacing: 8
                            Layout.fillWidth: true
                            ZorvaneButton {
                                objectName: "savings-goal-choose-dealer"
                                text: root.screenState.hasDealer ? "Changer" : "Choisir"
                                iconName: "storefront"
                                variant: ZorvaneButton.Outlined
                                enabled: root.screenState.canAct
                                onClicked: root.screenState.chooseDealer()
                            }
                            ZorvaneButton {
                                objectName: "savings-goal-unlink-dealer"
                                visible: root.screenState.hasDealer
                                text: "Dissocier"
                                variant: ZorvaneButton.Text
                                enabled: root.screenState.canAct
                                onClicked: root.screenState.unlinkDealer()
                            }
                        }
                        Label {
                            visible: root.screenState.showPay
                            text: "Une fois l’objectif atteint, vous pouvez payer ce concessionnaire après avoir vérifié le devis et confirmé avec votre PIN."
                            wrapMode: Text.WordWrap
                            font.pixelSize: 12
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        ZorvaneButton {
                            objectName: "savings-goal-pay-dealer"
                            visible: root.screenState.showPay
                            text: "Voir le devis et payer"
                            iconName: "verified_user"
                            variant: ZorvaneButton.Filled
                            enabled: root.screenState.canPay
                            onClicked: root.screenState.payDealer()
                        }
                        // The dealer payment's outcome, told once beside its
                        // button, and its receipt.
                        OperationStatusBanner {
                            objectName: "savings-goal-dealer-outcome"
                            visible: root.screenState.dealerTold
                            title: root.screenState.outcome.title
                            message: root.screenState.outcome.actionText
                            tone: root.screenState.outcome.tone
                            retryable: false
                            Layout.fillWidth: true
                        }
                        ReceiptOfferButton {
                            objectName: "savings-goal-dealer-receipt"
                            offered: root.screenState.dealerTold && root.screenState.outcome.hasReceipt
                            about: "Ouvrir le reçu du paiement au concessionnaire"
                            onClicked: root.screenState.outcome.openReceipt()
                        }
                        Repeater {
                            model: root.screenState.dealerPaymentLines
                            delegate: Label {
                                required property string modelData
                                required property int index
                                text: modelData
                                textFormat: Text.PlainText
                                font.bold: index === 0
                                wrapMode: index === 2 ? Text.WrapAnywhere : Text.WordWrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                Label {
                    text: "Mouvements de la tirelire"
                    font.pixelSize: 17
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                }
                OperationStatusBanner {
                    objectName: "savings-goal-movements-error"
                    visible: root.screenState.movementsError.length > 0
                    title: "Mouvements indisponibles"
                    message: root.screenState.movementsError
                    tone: OperationFeedbackTone.Info
                    retryable: root.screenState.canReload
                    onRetry: root.screenState.reload()
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.screenState.movements.length === 0 && root.screenState.movementsError.length === 0
                    text: "Aucun mouvement enregistré pour le moment."
                    color: ZorvaneTheme.palette.textSecondary
                }
                Repeater {
                    model: root.screenState.movements
                    delegate: SavingsLineCard {
                        required property var modelData
                        icon: modelData.icon
                        title: modelData.title
                        subtitle: modelData.subtitle
                        Layout.fillWidth: true
                    }
                }
                ZorvaneButton {
                    objectName: "savings-goal-more"
                    visible: root.screenState.showMore
                    text: root.screenState.loadingMore ? "Chargement…" : "Voir plus de mouvements"
                    variant: ZorvaneButton.Text
                    enabled: root.screenState.canMore
                    onClicked: root.screenState.loadMore()
                }

                Label {
                    text: "Échéances automatiques récentes"
                    font.pixelSize: 17
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                }
                OperationStatusBanner {
                    objectName: "savings-goal-runs-error"
                    visible: root.screenState.runsError.length > 0
                    title: "Historique indisponible"
                    message: root.screenState.runsError
                    tone: OperationFeedbackTone.Info
                    retryable: root.screenState.canReload
                    onRetry: root.screenState.reload()
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.screenState.runs.length === 0 && root.screenState.runsError.length === 0
                    text: "Aucun versement automatique exécuté pour le moment."
                    color: ZorvaneTheme.palette.textSecondary
                }
                Repeater {
                    model: root.screenState.runs
                    delegate: SavingsLineCard {
                        required property var modelData
                        icon: modelData.completed ? "check_circle" : "info"
                        iconColor: modelData.completed ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.info
                        title: modelData.title
                        subtitle: modelData.subtitle
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    SavingsFormDialog { form: root.screenState.form }
    SavingsDealerDialog { choice: root.screenState.dealerChoice }
}
