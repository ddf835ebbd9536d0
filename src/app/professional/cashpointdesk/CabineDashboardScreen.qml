import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit
import Zorvane.CashPointDesk

// The route /cabine: the home page of the selected cash point.
ZorvaneSliverScaffold {
    id: root
    objectName: "cabine-dashboard-screen"
    readonly property CabineDashboardScreenState screenState: CabineDashboardScreenState { id: dash }

    title: dash.displayName
    maxContentWidth: 960
    actions: [
        ZorvaneToolButton {
            objectName: "cabine-dashboard-refresh"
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

    function act(action) {
        if (action.key === "fund")
            dash.openFunding()
        else if (action.key === "qr")
            qrDialog.open()
        else if (action.route.length > 0)
            WidgetNavigator.push(action.route)
    }

    Connections {
        target: dash
        function onFunded() { fundedDialog.open() }
        function onChanged() {
            if (dash.fundingOpen && !funding.visible)
                funding.open()
            else if (!dash.fundingOpen && funding.visible)
                funding.close()
        }
    }

    ZorvaneDetailDialog { id: operationDetail }
    CashServicePointQrDialog {
        id: qrDialog
        objectName: "cabine-qr-dialog"
        title: "QR de la cabine"
        qrText: dash.cabineQr
    }
    CabineFundingDialog {
        id: funding
        screenState: dash
    }
    Dialog {
        id: fundedDialog
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: fundedDialog; name: fundedDialog.title }
        focus: true
        objectName: "cabine-funded-dialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(380, parent ? parent.width - 32 : 380)
        title: "Alimentation terminee"
        background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface }
        header: RowLayout {
            spacing: 8
            ZorvaneIcon { name: "check_circle"; color: ZorvaneTheme.palette.success; Layout.leftMargin: 20; Layout.topMargin: 16 }
            Label {
                textFormat: Text.PlainText
                text: fundedDialog.title
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.topMargin: 16
            }
        }
        contentItem: Label {
            text: "Le solde de la cabine a ete alimente depuis votre compte personnel."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
        }
        footer: Item {
            implicitHeight: 56
            RowLayout {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                ReceiptOfferButton {
                    offered: dash.fundingOutcome.hasReceipt
                    about: "Ouvrir le reçu de l’alimentation"
                    onClicked: dash.fundingOutcome.openReceipt()
                }
                ZorvaneButton {
                    variant: ZorvaneButton.Text
                    text: "Fermer"
                    onClicked: fundedDialog.close()
                }
            }
        }
    }

    component Heading: Label {
        textFormat: Text.PlainText
        font.pixelSize: 17
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
        Layout.topMargin: 6
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 960)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }

        // Who and in which state.
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 12
                color: ZorvaneTheme.palette.primary
                ZorvaneIcon { anchors.centerIn: parent; name: "storefront"; color: "#FFFFFF" }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    objectName: "cabine-dashboard-name"
                    text: dash.displayName
                    textFormat: Text.PlainText
                    font.pixelSize: 18
                    font.bold: true
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "cabine-dashboard-subtitle"
                    text: dash.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: dash.status === "active" ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.warning
                    Layout.fillWidth: true
                }
            }
        }
        ZorvaneComboBox {
            objectName: "cabine-dashboard-switch"
            visible: dash.cabineChoices.length >= 2
            label: "Changer de cabine"
            model: dash.cabineChoices
            textRole: "text"
            valueRole: "value"
            currentIndex: indexOfValue(dash.selectedCabineId)
            Layout.fillWidth: true
            onActivated: (index) => dash.chooseCabine(valueAt(index))
        }

        ZorvaneSectionTabs {
            objectName: "cabine-dashboard-tabs"
            values: ["overview", "locations", "transfers"]
            selected: dash.tab
            labelOf: function (v) { return v === "overview" ? "Aperçu" : v === "locations" ? "Points" : "Transferts" }
            keyOf: function (v) { return "cabine-tab-" + v }
            Layout.fillWidth: true
            onTabSelected: (value) => dash.tab = value
        }

        BusyIndicator {
            visible: dash.content === CabineDashboardScreenState.Loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }

        // The first read failed.
        ColumnLayout {
            objectName: "cabine-dashboard-failure"
            visible: dash.content === CabineDashboardScreenState.Failure
            spacing: 10
            Layout.fillWidth: true
            ZorvaneIcon { name: "error_outline"; size: 64; color: ZorvaneTheme.palette.danger; Layout.alignment: Qt.AlignHCenter }
            Label {
                text: "Chargement impossible"
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: dash.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "cabine-dashboard-retry"
                text: "Réessayer"
                Layout.alignment: Qt.AlignHCenter
                onClicked: dash.retry()
            }
        }

        // A cash point that may not serve yet.
        ColumnLayout {
            objectName: "cabine-dashboard-not-active"
            visible: dash.content === CabineDashboardScreenState.NotActive
            spacing: 12
            Layout.fillWidth: true
            ZorvaneIcon {
                name: "work_outline"
                size: 72
                color: ZorvaneTheme.palette.textSecondary
                opacity: 0.5
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: dash.notActiveHeading
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                textFormat: Text.PlainText
                text: dash.notActiveText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Repeater {
                model: dash.requirements
                delegate: RowLayout {
                    required property string modelData
                    spacing: 8
                    Layout.maximumWidth: 420
                    Layout.alignment: Qt.AlignHCenter
                    ZorvaneIcon { name: "radio_button_unchecked"; size: 16; color: ZorvaneTheme.palette.warning }
                    Label {
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                }
            }
            ZorvaneButton {
                objectName: "cabine-dashboard-open-form"
                visible: !dash.professionalAgent
                text: "Ouvrir le formulaire"
                iconName: "checklist"
                Layout.alignment: Qt.AlignHCenter
                onClicked: WidgetNavigator.go(dash.detailsRoute)
            }
        }

        // The overview.
        ColumnLayout {
            objectName: "cabine-dashboard-overview"
            visible: dash.content === CabineDashboardScreenState.Tabs && dash.tab === "overview"
            spacing: 14
            Layout.fillWidth: true

            OperationStatusBanner {
                visible: dash.professionalAgent && !dash.canOperate
                tone: OperationFeedbackTone.Info
                title: "Consultation"
                message: "Consultation uniquement. Les opérations exigent une cabine active et un mandat d’opérations validé par un autre Root."
                Layout.fillWidth: true
            }

            Rectangle {
                objectName: "cabine-balance-card"
                radius: 24
                implicitHeight: card.implicitHeight + 40
                Layout.fillWidth: true
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: ZorvaneTheme.palette.primary }
                    GradientStop { position: 1; color: ZorvaneTheme.palette.primary700 }
                }
                ColumnLayout {
                    id: card
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 10
                    RowLayout {
                        Label { text: "Solde cabine"; color: "#FFFFFF"; opacity: 0.85; Layout.fillWidth: true }
                        Rectangle {
                            radius: 10
                            color: Qt.rgba(1, 1, 1, 0.18)
                            implicitWidth: code.implicitWidth + 16
                            implicitHeight: code.implicitHeight + 6
                            Label { id: code; anchors.centerIn: parent; textFormat: Text.PlainText; text: dash.balanceCurrency; color: "#FFFFFF" }
                        }
                    }
                    Label {
                        objectName: "cabine-balance"
                        textFormat: Text.PlainText
                        text: dash.balanceText
                        font.pixelSize: 32
                        font.bold: true
                        color: "#FFFFFF"
                    }
                    RowLayout {
                        spacing: 24
                        ColumnLayout {
                            spacing: 0
                            Label { text: "Compte"; color: "#FFFFFF"; opacity: 0.75; font.pixelSize: 12 }
                            Label { textFormat: Text.PlainText; text: dash.balanceText; color: "#FFFFFF"; font.bold: true }
                        }
                        ColumnLayout {
                            spacing: 0
                            Label { text: "En attente"; color: "#FFFFFF"; opacity: 0.75; font.pixelSize: 12 }
                            Label { textFormat: Text.PlainText; text: dash.pendingText; color: "#FFFFFF"; font.bold: true }
                        }
                    }
                    // The card's actions sit on the page's surface, where the
                    // shared buttons read well in both themes.
                    Rectangle {
                        radius: 16
                        color: ZorvaneTheme.palette.surface
                        implicitHeight: cardActions.implicitHeight + 16
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        Flow {
                            id: cardActions
                            x: 8
                            y: 8
                            width: parent.width - 16
                            spacing: 8
                            Repeater {
                                model: dash.cardActions
                            delegate: ZorvaneButton {
                                required property var modelData
                                objectName: "cabine-card-" + modelData.key
                                variant: ZorvaneButton.Tonal
                                text: modelData.label
                                iconName: modelData.icon
                                    onClicked: root.act(modelData)
                                }
                            }
                        }
                    }
                }
            }

            AdminAdaptiveGrid {
                minTileWidth: 140
                maxColumns: 3
                spacing: 12
                Layout.fillWidth: true
                Repeater {
                    model: dash.stats
                    delegate: CabineStatCard {
                        required property var modelData
                        iconName: modelData.icon
                        value: modelData.value
                        label: modelData.label
                        role: modelData.role
                    }
                }
            }

            Heading { visible: dash.performance.length > 0; text: "Performance" }
            AdminAdaptiveGrid {
                visible: dash.performance.length > 0
                minTileWidth: 140
                maxColumns: 3
                spacing: 12
                Layout.fillWidth: true
                Repeater {
                    model: dash.performance
                    delegate: CabineStatCard {
                        required property var modelData
                        iconName: modelData.icon
                        value: modelData.value
                        label: modelData.label
                        role: modelData.role
                    }
                }
            }

            Heading { text: "Actions rapides" }
            AdminAdaptiveGrid {
                objectName: "cabine-quick-actions"
                minTileWidth: 125
                maxColumns: 3
                spacing: 12
                Layout.fillWidth: true
                Repeater {
                    model: dash.quickActions
                    delegate: CabineQuickAction {
                        required property var modelData
                        objectName: "cabine-action-" + modelData.key
                        iconName: modelData.icon
                        label: modelData.label
                        role: modelData.role
                        onClicked: root.act(modelData)
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Heading { text: "Derniers transferts" }
                ZorvaneButton {
                    variant: ZorvaneButton.Text
                    text: "Voir tout"
                    onClicked: dash.tab = "transfers"
                }
            }
            Label {
                visible: dash.operations.length === 0
                text: "Aucun transfert récent"
                color: ZorvaneTheme.palette.textSecondary
                Layout.alignment: Qt.AlignHCenter
            }
            Repeater {
                model: dash.operations.slice(0, 5)
                delegate: CabineOperationTile {
                    required property var modelData
                    operation: modelData
                    Layout.fillWidth: true
                    onOpened: operationDetail.showDetail(modelData.typeLabel || "Opération", modelData.detailRows)
                }
            }
        }

        // The service points.
        ColumnLayout {
            objectName: "cabine-dashboard-locations"
            visible: dash.content === CabineDashboardScreenState.Tabs && dash.tab === "locations"
            spacing: 10
            Layout.fillWidth: true
            Heading { text: "Cabines nationales (" + dash.locations.length + ")" }
            OperationStatusBanner {
                visible: dash.locations.length === 0
                tone: OperationFeedbackTone.Info
                title: "Aucun point de service"
                message: "Ajoutez un point ou activez une cabine pour afficher les operations."
                Layout.fillWidth: true
            }
            Repeater {
                model: dash.locations
                delegate: Rectangle {
                    required property var modelData
                    radius: 14
                    color: ZorvaneTheme.palette.surface
                    border.width: 1
                    border.color: ZorvaneTheme.palette.border
                    implicitHeight: place.implicitHeight + 24
                    Layout.fillWidth: true
                    RowLayout {
                        id: place
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 12
                        Rectangle {
                            implicitWidth: 36
                            implicitHeight: 36
                            radius: 18
                            color: modelData.active ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.secondary300
                            Label { anchors.centerIn: parent; textFormat: Text.PlainText; text: modelData.initial; color: "#FFFFFF"; font.bold: true }
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            RowLayout {
                                spacing: 6
                                Label {
                                    text: modelData.name
                                    textFormat: Text.PlainText
                                    font.bold: true
                                    elide: Text.ElideRight
                                    color: ZorvaneTheme.palette.textPrimary
                                }
                                Rectangle {
                                    visible: modelData.active
                                    implicitWidth: 8
                                    implicitHeight: 8
                                    radius: 4
                                    color: ZorvaneTheme.palette.success
                                }
                            }
                            Label {
                                text: modelData.address
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                        Label { text: modelData.city; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textSecondary }
                    }
                }
            }
        }

        // Every latest operation.
        ColumnLayout {
            objectName: "cabine-dashboard-transfers"
            visible: dash.content === CabineDashboardScreenState.Tabs && dash.tab === "transfers"
            spacing: 10
            Layout.fillWidth: true
            Flow {
                spacing: 8
                Layout.fillWidth: true
                Repeater {
                    model: ["Tout", "Payés", "En attente", "Échoués"]
                    delegate: Rectangle {
                        required property string modelData
                        required property int index
                        radius: 14
                        implicitHeight: 30
                        implicitWidth: chip.implicitWidth + 24
                        color: index === 0 ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.surfaceAlt
                        Label {
                            id: chip
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: modelData
                            color: index === 0 ? "#FFFFFF" : ZorvaneTheme.palette.textPrimary
                        }
                    }
                }
            }
            BusyIndicator { visible: dash.loading; running: visible; Layout.alignment: Qt.AlignHCenter }
            OperationStatusBanner {
                visible: !dash.loading && dash.operations.length === 0
                tone: OperationFeedbackTone.Info
                title: "Aucune transaction"
                message: "Les transferts apparaîtront ici après vos premières opérations."
                Layout.fillWidth: true
            }
            Repeater {
                model: dash.loading ? [] : dash.operations
                delegate: CabineOperationTile {
                    required property var modelData
                    operation: modelData
                    Layout.fillWidth: true
                    onOpened: operationDetail.showDetail(modelData.typeLabel || "Opération", modelData.detailRows)
                }
            }
        }

        Item { implicitHeight: 24 }
    }
}
