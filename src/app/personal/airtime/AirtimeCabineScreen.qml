import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.Airtime

// The airtime desk of a cash point (/cabine/airtime), and root's review of a
// cash point's orders (?cabine_id=…&review=1).
ZorvaneSliverScaffold {
    id: root
    objectName: "airtime-cabine-screen"
    property alias cabineId: desk.cabineId
    property alias review: desk.review
    readonly property AirtimeCabineScreenState screenState: AirtimeCabineScreenState { id: desk }
    readonly property bool occupied: desk.busy || desk.loading || desk.outcome.busy

    title: desk.title
    maxContentWidth: 760
    refreshEnabled: !root.occupied
    refreshing: desk.loading
    onRefreshRequested: desk.reload()
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    actions: [
        ZorvaneIconButton {
            objectName: "airtime-cabine-refresh"
            enabled: !root.occupied
            iconName: "refresh"
            toolTipText: "Actualiser ma cabine et ses commandes"
            onClicked: desk.reload()
        }
    ]

    Connections {
        target: desk
        function onStepSettled(intentKey) { OperationFeedbackScope.settle(intentKey) }
        function onChanged() {
            if (desk.notice.length > 0) {
                OperationFeedbackScope.show(desk.notice, OperationFeedbackTone.Info)
                desk.dismissNotice()
            }
            if (desk.dialogOpen && !dialog.visible)
                dialog.open()
            else if (!desk.dialogOpen && dialog.visible)
                dialog.close()
            if (desk.decisionOpen && !decision.visible)
                decision.open()
            else if (!desk.decisionOpen && decision.visible)
                decision.close()
        }
    }

    AirtimeGuardedDialog {
        id: dialog
        objectName: "airtime-cabine-dialog"
        parent: Overlay.overlay
        dialogTitle: desk.dialogTitle
        lines: desk.dialogLines
        confirmLabel: desk.dialogConfirmLabel
        flowCurrent: desk.dialogCurrent
        onAnswered: (confirmed) => desk.answerDialog(confirmed)
        // The next dialog of a flow may come while this one still closes.
        onClosed: if (desk.dialogOpen) Later.invoke(dialog, "open")
    }

    AirtimeDecisionDialog {
        id: decision
        objectName: "airtime-decision"
        parent: Overlay.overlay
        desk: desk
        onClosed: if (desk.decisionOpen) Later.invoke(decision, "open")
    }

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
            visible: desk.intentsPresent
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            visible: desk.reviewMode
            tone: OperationFeedbackTone.Info
            title: "Rapprochement Zorvane"
            message: "Vérifiez uniquement les opérations déjà tentées de cette cabine. Ne démarrez aucune nouvelle livraison. Le compte de règlement de chaque commande reste fixé."
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            tone: OperationFeedbackTone.Info
            title: "Disponibilités et livraison manuelle"
            message: "Zorvane fixe les offres et leurs prix. Votre cabine gère uniquement ses disponibilités et ses commandes. Une livraison déjà déclarée ne doit jamais être recommencée pour encaisser."
            Layout.fillWidth: true
        }

        ProgressBar {
            visible: desk.loading
            indeterminate: true
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "airtime-cabine-failure"
            visible: desk.failure.length > 0
            tone: OperationFeedbackTone.Error
            title: "Résultat à vérifier"
            message: desk.failure
            Layout.fillWidth: true
        }

        ZorvaneComboBox {
            objectName: "airtime-cabine-chooser"
            label: "Cabine concernée"
            enabled: !root.occupied
            visible: desk.cabines.length > 0
            model: desk.cabines
            textRole: "text"
            valueRole: "value"
            currentIndex: indexOfValue(desk.selectedCabineId)
            Layout.fillWidth: true
            onActivated: (index) => desk.chooseCabine(valueAt(index))
        }
        RowLayout {
            visible: !desk.reviewMode && (desk.cabinesHasMore || desk.cabinesPaged)
            ZorvaneButton {
                visible: desk.cabinesHasMore
                enabled: !root.occupied
                text: "Cabines suivantes"
                variant: ZorvaneButton.Text
                onClicked: desk.cabinePage(true)
            }
            ZorvaneButton {
                visible: desk.cabinesPaged
                enabled: !root.occupied
                text: "Premières cabines"
                variant: ZorvaneButton.Text
                onClicked: desk.cabinePage(false)
            }
        }
        Line {
            visible: desk.cabines.length === 0 && !desk.loading
            text: "Aucune cabine autorisée accessible pour votre identité ou votre mandat actif."
        }

        ColumnLayout {
            visible: desk.selectedCabineId.length > 0
            spacing: 12
            Layout.fillWidth: true

            Line {
                visible: desk.suspended
                text: "Zorvane a suspendu les nouvelles ventes de cette cabine. Les commandes existantes restent suivies."
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "airtime-cabine-listing"
                    visible: !desk.reviewMode
                    enabled: !root.occupied
                    text: "Visibilité et périodes payées"
                    iconName: "visibility"
                    variant: ZorvaneButton.Outlined
                    onClicked: WidgetNavigator.push("/cabine/airtime/listing?cabine_id=" + encodeURIComponent(desk.selectedCabineId))
                }
                ZorvaneButton {
                    objectName: "airtime-cabine-orders-view"
                    enabled: !root.occupied
                    text: "Mes commandes"
                    variant: desk.offersView ? ZorvaneButton.Outlined : ZorvaneButton.Tonal
                    onClicked: desk.offersView = false
                }
                ZorvaneButton {
                    objectName: "airtime-cabine-offers-view"
                    enabled: !root.occupied
                    text: "Disponibilités des offres Zorvane"
                    variant: desk.offersView ? ZorvaneButton.Tonal : ZorvaneButton.Outlined
                    onClicked: desk.offersView = true
                }
            }

            // ---- offers ----
            ColumnLayout {
                visible: desk.offersView
                spacing: 12
                Layout.fillWidth: true
                Line {
                    visible: desk.offers.length === 0
                    text: "Aucune offre centrale autorisée. La cabine ne peut créer ni modifier un prix."
                }
                Repeater {
                    model: desk.offers
                    OperationSectionCard {
                        required property var modelData
                        objectName: "airtime-cabine-offer"
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent ? parent.width : implicitWidth
                            spacing: 4
                            Label {
                                text: modelData.name
                                textFormat: Text.PlainText
                                font.bold: true
                                wrapMode: Text.WordWrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Line { text: modelData.product }
                            Line { visible: text.length > 0; text: modelData.content }
                            Line { text: modelData.validity }
                            Line { text: modelData.price }
                            ZorvaneSwitch {
                                text: "Disponible dans ma cabine"
                                checked: modelData.available
                                enabled: !root.occupied && desk.canMutate && modelData.switchable
                                Layout.fillWidth: true
                                onToggled: {
                                    const wanted = checked
                                    checked = Qt.binding(function () { return modelData.available })
                                    desk.setAvailability(modelData.index, wanted)
                                }
                            }
                            Line {
                                text: "Le prix et le contenu ne peuvent pas être modifiés ici."
                                font.pixelSize: 12
                            }
                        }
                    }
                }
                RowLayout {
                    visible: desk.offersHasMore || desk.offersPaged
                    ZorvaneButton {
                        visible: desk.offersHasMore
                        enabled: !root.occupied
                        text: "Offres suivantes"
                        variant: ZorvaneButton.Text
                        onClicked: desk.offerPage(true)
                    }
                    ZorvaneButton {
                        visible: desk.offersPaged
                        enabled: !root.occupied
                        text: "Premières offres"
                        variant: ZorvaneButton.Text
                        onClicked: desk.offerPage(false)
                    }
                }
            }

            // ---- orders ----
            ColumnLayout {
                visible: !desk.offersView
                spacing: 0
                Layout.fillWidth: true
                // A decision that moved money, told once above the orders,
                // with its receipt.
                OperationStatusBanner {
                    objectName: "airtime-cabine-outcome"
                    visible: desk.outcome.actionText.length > 0
                    title: desk.outcome.title
                    message: desk.outcome.actionText
                    tone: desk.outcome.tone
                    retryable: false
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                }
                ReceiptOfferButton {
                    objectName: "airtime-cabine-receipt"
                    offered: desk.outcome.hasReceipt
                    about: "Ouvrir le reçu de la décision sur la commande"
                    Layout.bottomMargin: 8
                    onClicked: desk.outcome.openReceipt()
                }
                Line {
                    visible: desk.orders.length === 0 && !desk.loading
                    text: "Aucune commande pour cette cabine."
                }
                Repeater {
                    model: desk.orders
                    AirtimeOrderSummary {
                        required property var modelData
                        objectName: "airtime-cabine-order"
                        order: modelData
                        actionsEnabled: !root.occupied && desk.canMutate
                        Layout.fillWidth: true
                        Layout.bottomMargin: 12
                        onActionRequested: (action) => desk.orderAction(modelData.index, action)
                    }
                }
                RowLayout {
                    visible: desk.ordersHasMore || desk.ordersPaged
                    ZorvaneButton {
                        visible: desk.ordersHasMore
                        enabled: !root.occupied
                        text: "Commandes suivantes"
                        variant: ZorvaneButton.Outlined
                        onClicked: desk.orderPage(true)
                    }
                    ZorvaneButton {
                        visible: desk.ordersPaged
                        enabled: !root.occupied
                        text: "Commandes récentes"
                        variant: ZorvaneButton.Text
                        onClicked: desk.orderPage(false)
                    }
                }
            }
        }

        Item { implicitHeight: 24 }
    }
}
