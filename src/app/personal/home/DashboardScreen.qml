import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.Home

// The home page: greeting, balance card (or the offline and error states),
// the account summary and the service tiles with the priority ones first.
ZorvaneSliverScaffold {
    id: root
    objectName: "dashboard-screen"
    readonly property DashboardScreenState screenState: DashboardScreenState { id: dashboard }
    readonly property real textScale: WidgetStyle.textScale

    title: "Accueil"
    location: "/dashboard"
    refreshEnabled: true
    refreshing: dashboard.loading
    onRefreshRequested: dashboard.retry()
    onCurrentChanged: dashboard.setShown(current)
    onVisibleChanged: dashboard.setShown(visible && current)

    Connections {
        target: dashboard
        function onNavigate(route) { WidgetNavigator.push(route) }
    }

    ColumnLayout {
        id: page
        width: Math.min(parent.width - 32, 1280 - 32)
        x: (parent.width - width) / 2
        spacing: 16

        Item { implicitHeight: 4 }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                objectName: "dashboard-greeting"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: dashboard.greeting
                color: ZorvaneTheme.palette.textPrimary
                font.pixelSize: 24
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
            }
            RoundButton {
                objectName: "dashboard-payment-recovery"
                visible: dashboard.showRecoveryButton
                flat: true
                contentItem: ZorvaneIcon { name: "history"; color: ZorvaneTheme.palette.primary; horizontalAlignment: Text.AlignHCenter }
                ToolTip.visible: hovered
                ToolTip.text: "Suivi des paiements"
                Accessible.name: "Suivi des paiements"
                onClicked: WidgetNavigator.push("/payment-recovery")
            }
        }

        ZorvaneButton {
            objectName: "dashboard-follow-up-banner"
            variant: ZorvaneButton.Text
            visible: dashboard.followUpCount > 0
            text: "Suivi des paiements (" + dashboard.followUpCount + ")"
            Layout.alignment: Qt.AlignRight
            onClicked: WidgetNavigator.push("/payment-recovery")
        }

        ZorvaneResponsiveColumns {
            id: columns
            Layout.fillWidth: true
            minColumnWidth: 400
            maxColumns: 2
            spacing: 24
            runSpacing: 24

            ColumnLayout {
                spacing: 16

                // Offline or saved balance.
                Rectangle {
                    objectName: "wallet-offline-freshness"
                    visible: dashboard.showBanner
                    Layout.fillWidth: true
                    radius: 16
                    color: Qt.rgba(ZorvaneTheme.palette.warning.r, ZorvaneTheme.palette.warning.g,
                                   ZorvaneTheme.palette.warning.b, 0.14)
                    border.color: ZorvaneTheme.palette.warning
                    implicitHeight: bannerColumn.implicitHeight + 24
                    ColumnLayout {
                        id: bannerColumn
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                        spacing: 4
                        Label {
                            objectName: "wallet-offline-title"
                            textFormat: Text.PlainText
                            text: dashboard.bannerTitle
                            color: ZorvaneTheme.palette.textPrimary
                            font.weight: Font.Bold
                        }
                        Label {
                            objectName: "wallet-offline-text"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: dashboard.bannerText
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                        }
                        ZorvaneButton {
                            variant: ZorvaneButton.Text
                            text: "Réessayer"
                            Layout.alignment: Qt.AlignRight
                            onClicked: dashboard.retry()
                        }
                    }
                }

                // Error without data.
                Rectangle {
                    objectName: "dashboard-error-card"
                    visible: dashboard.errorCardText !== ""
                    Layout.fillWidth: true
                    radius: 16
                    color: ZorvaneTheme.palette.surface
                    border.color: ZorvaneTheme.palette.border
                    implicitHeight: errorColumn.implicitHeight + 32
                    ColumnLayout {
                        id: errorColumn
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                        spacing: 10
                        ZorvaneIcon { name: "wifi_off"; color: ZorvaneTheme.palette.danger; size: 32; Layout.alignment: Qt.AlignHCenter }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: dashboard.errorCardText
                            color: ZorvaneTheme.palette.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                        ZorvaneButton {
                            objectName: "dashboard-error-retry"
                            danger: true
                            text: "Réessayer"
                            Layout.alignment: Qt.AlignHCenter
                            onClicked: dashboard.retry()
                        }
                    }
                }

                BalanceCard {
                    visible: dashboard.showCard
                    Layout.fillWidth: true
                    usdText: dashboard.usdBalanceText
                    cdfText: dashboard.cdfBalanceText
                    selectedCurrency: dashboard.selectedCurrency
                    balanceVisible: dashboard.balanceVisible
                    statusLabel: dashboard.statusLabel
                    tierLabel: dashboard.tierLabel
                    hasAccountNumber: dashboard.hasAccountNumber
                    accountNumber: dashboard.accountNumberShown
                    accountLabel: dashboard.accountLabel
                    loading: dashboard.cardLoading
                    textScale: root.textScale
                    onCurrencyChanged: (currency) => dashboard.setCurrency(currency)
                    onToggleBalanceVisibility: dashboard.toggleBalanceVisibility()
                    onDeposit: dashboard.runAction("/deposit")
                    onWithdraw: dashboard.runAction("/withdraw")
                    onTransfer: dashboard.runAction("/transfer")
                    onExchange: dashboard.runAction("/exchange")
                    onCopyAccountNumber: dashboard.copyAccountNumber()
                }

                Grid {
                    id: summary
                    objectName: "dashboard-wallet-summary"
                    visible: dashboard.summaryItems.length > 0
                    Layout.fillWidth: true
                    columns: Math.min(dashboard.summaryItems.length || 1,
                                      BalanceCardRules.columns(width, root.textScale, 344, 16))
                    columnSpacing: 8
                    rowSpacing: 8
                    Repeater {
                        model: dashboard.summaryItems
                        delegate: ZorvanePressableCard {
                            required property var modelData
                            objectName: "dashboard-summary-item"
                            width: (summary.width - 8 * (summary.columns - 1)) / summary.columns
                            implicitHeight: itemColumn.implicitHeight + 20
                            radius: 14
                            tappable: String(modelData.route || "").length > 0
                            title: modelData.accessibleName
                            onTapped: dashboard.runAction(modelData.route)
                            Accessible.role: tappable ? Accessible.NoRole : Accessible.StaticText
                            Accessible.name: tappable ? "" : modelData.accessibleName
                            ColumnLayout {
                                id: itemColumn
                                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
                                spacing: 2
                                ZorvaneIcon {
                                    name: modelData.icon
                                    size: 20
                                    color: String(modelData.color).startsWith("#") ? modelData.color
                                                                                   : ZorvaneTheme.color(modelData.color)
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    text: modelData.label
                                    color: ZorvaneTheme.palette.textSecondary
                                    font.pixelSize: 11
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    text: modelData.value
                                    color: ZorvaneTheme.palette.textPrimary
                                    font.weight: Font.Bold
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "dashboard-services"
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        text: "Vos services"
                        color: ZorvaneTheme.palette.textPrimary
                        font.pixelSize: 18
                        font.weight: Font.Bold
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "dashboard-organize"
                        variant: ZorvaneButton.Text
                        visible: dashboard.showOrganize
                        enabled: dashboard.canOrganize
                        text: "Organiser"
                        onClicked: dashboard.organize()
                    }
                }
                HomeServiceGrid {
                    objectName: "everyday-services"
                    visible: dashboard.priorityTiles.length > 0
                    Layout.fillWidth: true
                    tiles: dashboard.priorityTiles
                    textScale: root.textScale
                    onActivated: (route) => WidgetNavigator.push(route)
                }
                Label {
                    objectName: "dashboard-no-priority"
                    visible: dashboard.priorityTiles.length === 0
                    text: "Aucun service prioritaire."
                    color: ZorvaneTheme.palette.textSecondary
                }
                ZorvaneButton {
                    id: allToggle
                    objectName: "dashboard-all-services"
                    variant: checked ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                    visible: dashboard.otherTiles.length > 0
                    checkable: true
                    text: "Tous les services"
                    Layout.fillWidth: true
                }
                HomeServiceGrid {
                    objectName: "dashboard-other-services"
                    visible: allToggle.checked && dashboard.otherTiles.length > 0
                    Layout.fillWidth: true
                    tiles: visible ? dashboard.otherTiles : []
                    textScale: root.textScale
                    onActivated: (route) => WidgetNavigator.push(route)
                }
            }
        }

        Item { implicitHeight: 24 }
    }

    // The floating notice over the page, above the shell's strip and bar.
    // The page's own, not the window overlay's: the overlay's bare
    // rectangles are the veils of its sheets and dialogs, which take the
    // theme's see-through veil colour, and a dialog covers the page's notice.
    Item {
        parent: root
        visible: dashboard.noticeText !== ""
        width: Math.min(root.width - 32, 480)
        height: notice.implicitHeight
        x: (root.width - width) / 2
        y: root.height - WidgetStyle.bottomOverlay - height - 16
        z: 10
        Rectangle {
            id: notice
            objectName: "dashboard-notice"
            anchors.fill: parent
            radius: 12
            color: ZorvaneTheme.dark ? "#2A2140" : "#1F2937"
            implicitHeight: noticeColumn.implicitHeight + 20
            ColumnLayout {
                id: noticeColumn
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                spacing: 2
                Label {
                    visible: text !== ""
                    textFormat: Text.PlainText
                    text: dashboard.noticeTitle
                    color: "white"
                    font.weight: Font.Bold
                }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: dashboard.noticeText
                    color: "white"
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    DashboardServiceEditor {
        parent: Overlay.overlay
        editor: dashboard.editor
        visible: dashboard.editor !== null
        onSaveRequested: dashboard.saveEditor()
        onClosed: if (dashboard.editor !== null) dashboard.closeEditor()
    }
}
