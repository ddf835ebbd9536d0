import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Structures
import Zorvane.AgencyDesk

// The route /agency: the home page of the selected agency, in three tabs.
ZorvaneSliverScaffold {
    id: root
    objectName: "agency-dashboard-screen"
    readonly property AgencyDashboardScreenState screenState: AgencyDashboardScreenState { id: dash }

    title: dash.agencyName
    maxContentWidth: 960
    scrollKey: dash.tab
    backgroundColor: ZorvaneTheme.dark ? ZorvaneTheme.palette.appBackground : ZorvaneTheme.palette.appBackgroundSecondary
    actions: [
        ZorvaneToolButton {
            objectName: "agency-dashboard-refresh"
            enabled: !dash.loading
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: dash.refresh()
        }
    ]
    Component.onCompleted: Later.invoke(dash, "start")
    onVisibleChanged: if (visible) dash.reshown()

    function act(key, route) {
        if (key === "fund")
            dash.openFunding()
        else if (key === "payout")
            payout.open()
        else if (key === "receive")
            WidgetNavigator.push("/agency/receive")
        else if (key === "intl")
            WidgetNavigator.push("/agency/intl-transfer")
        else if (route.length > 0)
            WidgetNavigator.push(route)
    }

    Connections {
        target: dash
        function onChanged() {
            if (dash.fundingOpen && !funding.visible)
                funding.open()
            else if (!dash.fundingOpen && funding.visible)
                funding.close()
        }
    }

    StructureFundingDialog { id: funding; screenState: dash }
    ZorvaneDetailDialog { id: transferDetail }
    // Its success is one notice on this page, with the receipt: the
    // dashboard adds no word of its own.
    AgencyPayoutDialog { id: payout }
    StructureMessageDialog {
        objectName: "agency-message-dialog"
        text: dash.messageText
        heading: dash.messageTitle
        iconName: "check_circle"
        tone: ZorvaneTheme.color(dash.messageRole)
        tinted: true
        receiptOutcome: dash.messageOffersReceipt ? dash.fundingOutcome : null
        receiptAbout: "Ouvrir le reçu de l’alimentation"
        onDismissed: dash.closeMessage()
    }

    component Heading: Label {
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.subtitle.font
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
        Layout.topMargin: 8
    }

    ColumnLayout {
        x: 16
        width: parent ? parent.width - 32 : 0
        spacing: 12

        // The agency the agent works for, by its name, and the switch to another.
        ZorvaneComboBox {
            objectName: "agency-switcher"
            visible: dash.agencyChoices.length >= 2
            label: "Agence de travail"
            model: dash.agencyChoices
            textRole: "text"
            valueRole: "value"
            currentIndex: indexOfValue(dash.selectedAgencyId)
            Layout.fillWidth: true
            onActivated: (index) => dash.chooseAgency(valueAt(index))
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            StructureTabChip { objectName: "agency-tab-overview"; label: "Aperçu"; selected: dash.tab === "overview"; onTapped: dash.tab = "overview" }
            StructureTabChip { objectName: "agency-tab-locations"; label: "Points"; selected: dash.tab === "locations"; onTapped: dash.tab = "locations" }
            StructureTabChip { objectName: "agency-tab-transfers"; label: "Transferts"; selected: dash.tab === "transfers"; onTapped: dash.tab = "transfers" }
        }

        Label {
            objectName: "agency-dashboard-subtitle"
            text: dash.subtitle
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.caption.font
            color: dash.statusActive ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.warning
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        // Not active: the way to the onboarding.
        ColumnLayout {
            objectName: "agency-not-active"
            visible: dash.content === AgencyDashboardScreenState.NotActive
            spacing: 12
            Layout.fillWidth: true
            Layout.topMargin: 24
            ZorvaneIcon { name: "business"; size: 64; color: ZorvaneTheme.palette.primary; Layout.alignment: Qt.AlignHCenter }
            Label {
                text: dash.notActiveHeading
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.h3.font
                color: ZorvaneTheme.palette.textPrimary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                text: "Veuillez finaliser l activation de votre agence pour acceder au tableau de bord."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "agency-finalize"
                text: "Finaliser agence"
                iconName: "arrow_back"
                Layout.alignment: Qt.AlignHCenter
                onClicked: WidgetNavigator.go("/agences")
            }
        }

        BusyIndicator {
            visible: dash.content === AgencyDashboardScreenState.Loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 32
        }

        ColumnLayout {
            objectName: "agency-failure"
            visible: dash.content === AgencyDashboardScreenState.Failure
            spacing: 12
            Layout.fillWidth: true
            Layout.topMargin: 24
            ZorvaneIcon { name: "error"; size: 48; color: ZorvaneTheme.palette.danger; Layout.alignment: Qt.AlignHCenter }
            Label {
                text: "Chargement impossible"
                font: ZorvaneTheme.text.h3.font
                color: ZorvaneTheme.palette.textPrimary
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Label {
                text: dash.errorText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "agency-retry"
                text: "Réessayer"
                Layout.alignment: Qt.AlignHCenter
                onClicked: dash.retry()
            }
        }

        // ---- overview
        ColumnLayout {
            objectName: "agency-overview"
            visible: dash.content === AgencyDashboardScreenState.Tabs && dash.tab === "overview"
            spacing: 12
            Layout.fillWidth: true
            opacity: visible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 400 } }

            StructureBalanceCard {
                title: "Solde agence internationale"
                currency: dash.balanceCurrency
                balanceText: dash.balanceText
                accountText: dash.balanceText
                pendingText: dash.pendingText
                actions: [
                    { key: "receive", label: "Recevoir", icon: "qr_code" },
                    { key: "fund", label: "Alimenter", icon: "add_card" },
                    { key: "intl", label: "Transfert intl", icon: "public" },
                    { key: "payout", label: "Retrait intl", icon: "checklist" }
                ]
                Layout.fillWidth: true
                onActionTapped: (key) => root.act(key, "")
            }
            AdminAdaptiveGrid {
                minTileWidth: 140
                Layout.fillWidth: true
                Repeater {
                    model: dash.stats
                    delegate: StructureStatCard {
                        required property var modelData
                        iconName: modelData.icon
                        label: modelData.label
                        value: modelData.value
                        role: modelData.role
                    }
                }
            }
            Heading { visible: dash.performance.length > 0; text: "Performance" }
            AdminAdaptiveGrid {
                visible: dash.performance.length > 0
                minTileWidth: 140
                Layout.fillWidth: true
                Repeater {
                    model: dash.performance
                    delegate: StructureStatCard {
                        required property var modelData
                        iconName: modelData.icon
                        label: modelData.label
                        value: modelData.value
                        role: modelData.role
                    }
                }
            }
            Heading { text: "Actions rapides" }
            AdminAdaptiveGrid {
                minTileWidth: 125
                Layout.fillWidth: true
                Repeater {
                    model: dash.quickActions
                    delegate: StructureQuickActionCard {
                        required property var modelData
                        objectName: "agency-action-" + modelData.key
                        iconName: modelData.icon
                        label: modelData.label
                        role: modelData.role
                        subject: "Actions rapides · " + dash.agencyName
                        onTapped: root.act(modelData.key, modelData.route)
                    }
                }
            }
            Heading { visible: dash.routes.length > 0; text: "Routes (" + dash.routes.length + ")" }
            Label {
                visible: dash.routes.length > 0
                textFormat: Text.PlainText
                text: dash.routes.length + " route(s) opérationnelle(s)"
                font: ZorvaneTheme.text.caption.font
                color: ZorvaneTheme.palette.textSecondary
            }
            RowLayout {
                Layout.fillWidth: true
                Heading { text: "Derniers transferts" }
                ZorvaneButton {
                    objectName: "agency-see-all"
                    variant: ZorvaneButton.Text
                    text: "Voir tout"
                    onClicked: dash.tab = "transfers"
                }
            }
            Label {
                visible: dash.recentTransfers.length === 0
                text: "Aucun transfert récent"
                font: ZorvaneTheme.text.caption.font
                color: ZorvaneTheme.palette.textSecondary
                Layout.alignment: Qt.AlignHCenter
            }
            Repeater {
                model: dash.recentTransfers
                delegate: StructureTransferTile {
                    required property var modelData
                    transfer: modelData
                    Layout.fillWidth: true
                    onOpened: transferDetail.showDetail(modelData.typeLabel || "Transfert", modelData.detailRows)
                }
            }
        }

        // ---- service points and routes
        ColumnLayout {
            objectName: "agency-locations"
            visible: dash.content === AgencyDashboardScreenState.Tabs && dash.tab === "locations"
            spacing: 12
            Layout.fillWidth: true
            Heading { text: "Guichets internationaux (" + dash.locations.length + ")" }
            OperationStatusBanner {
                visible: dash.locations.length === 0
                tone: OperationFeedbackTone.Info
                title: "Aucun point de service"
                message: "Ajoutez un point ou activez une agence pour afficher les opérations."
                Layout.fillWidth: true
            }
            Repeater {
                model: dash.locations
                delegate: StructureClientTile {
                    required property var modelData
                    client: modelData
                    Layout.fillWidth: true
                }
            }
            Heading { visible: dash.routes.length > 0; text: "Routes disponibles (" + dash.routes.length + ")" }
            Repeater {
                model: dash.routes
                delegate: StructureClientTile {
                    required property var modelData
                    client: modelData
                    Layout.fillWidth: true
                }
            }
        }

        // ---- transfers
        ColumnLayout {
            objectName: "agency-transfers"
            visible: dash.content === AgencyDashboardScreenState.Tabs && dash.tab === "transfers"
            spacing: 12
            Layout.fillWidth: true
            Flickable {
                clip: true
                contentWidth: filters.implicitWidth
                implicitHeight: filters.implicitHeight
                interactive: contentWidth > width
                Layout.fillWidth: true
                Row {
                    id: filters
                    spacing: 8
                    Repeater {
                        model: [{ key: "all", label: "Tout" }, { key: "paid", label: "Payés" },
                                { key: "pending", label: "En attente" }, { key: "failed", label: "Échoués" }]
                        delegate: StructureTabChip {
                            required property var modelData
                            objectName: "agency-filter-" + modelData.key
                            label: modelData.label
                            selected: dash.transferFilter === modelData.key
                            border.width: 1
                            border.color: selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
                            onTapped: dash.transferFilter = modelData.key
                        }
                    }
                }
            }
            BusyIndicator {
                visible: dash.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            OperationStatusBanner {
                visible: !dash.loading && dash.transfers.length === 0
                tone: OperationFeedbackTone.Info
                title: "Aucune transaction"
                message: "Les transferts apparaîtront ici après vos premières opérations."
                Layout.fillWidth: true
            }
            Repeater {
                model: dash.loading ? [] : dash.transfers
                delegate: StructureTransferTile {
                    required property var modelData
                    transfer: modelData
                    Layout.fillWidth: true
                    onOpened: transferDetail.showDetail(modelData.typeLabel || "Transfert", modelData.detailRows)
                }
            }
        }
    }
}
