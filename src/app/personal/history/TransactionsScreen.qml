import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.History

// The history of the active account: search, tabs, status chips and a day
// range over a list that loads more on demand; the detail sheet of an entry
// with its receipt, quick cancellation and dispute.
Page {
    id: root
    objectName: "transactions-screen"
    Accessible.name: "Transactions"
    readonly property TransactionsScreenState screenState: TransactionsScreenState {
        onNotice: (text, failure) => OperationFeedbackScope.present(text, failure ? OperationFeedbackTone.Error
                                                                                  : OperationFeedbackTone.Success)
        onNavigate: route => WidgetNavigator.push(route)
    }
    readonly property var statusOptions: [
        { label: "Tout", value: "all" }, { label: "Réussies", value: "success" },
        { label: "En attente", value: "pending" }, { label: "Échouées", value: "failed" },
        { label: "Annulées", value: "cancelled" }
    ]

    padding: 0
    background: Rectangle { color: ZorvaneTheme.palette.appBackground }

    header: Rectangle {
        implicitHeight: 60
        color: ZorvaneTheme.palette.appBackground
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 4
            Label {
                objectName: "transactions-header-title"
                text: "Transactions"
                font.pixelSize: 22
                font.bold: true
                // Beside the overflow menu and the header's actions on a narrow
                // window: the title shrinks a little rather than run under them.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 16
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Accessible.role: Accessible.Heading
                Layout.fillWidth: true
            }
            AppOverflowActionsIconButton {
                objectName: "transactions-overflow-action"
                title: "Actions transactions"
                actions: [
                    AppOverflowAction {
                        label: "Relevé de compte PDF"; icon: "receipt"
                        visible: root.screenState.canOpenStatements
                        onTriggered: root.screenState.openStatements()
                    },
                    AppOverflowAction {
                        label: "Suivi des paiements"; icon: "fact_check"
                        onTriggered: root.screenState.openRecovery()
                    },
                    AppOverflowAction {
                        label: "Filtrer par date"; icon: "calendar_today"
                        onTriggered: root.screenState.openDateRange()
                    },
                    AppOverflowAction {
                        label: "Reinitialiser la date"; icon: "filter_alt_off"
                        visible: root.screenState.hasDateRange
                        onTriggered: root.screenState.clearDateFilter()
                    },
                    AppOverflowAction {
                        label: "Reinitialiser les filtres"; icon: "restart_alt"
                        visible: root.screenState.localFiltersActive
                        onTriggered: root.screenState.clearLocalFilters()
                    }
                ]
            }
            HeaderActionButtons {}
        }
        // A cancellation or a dispute on its way.
        ProgressBar {
            objectName: "transactions-working"
            visible: root.screenState.working || root.screenState.outcome.busy
            indeterminate: true
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }

    OperationFeedbackOverlay {
        anchors.fill: parent
        headerExtent: 0

        ListView {
            id: list
            objectName: "transactions-list"
            anchors.fill: parent
            clip: true
            spacing: 8
            reuseItems: true
            cacheBuffer: 600
            model: root.screenState.rowsModel
            boundsBehavior: Flickable.DragAndOvershootBounds
            onContentYChanged: {
                if (contentHeight > 0)
                    root.screenState.listScrolled(contentHeight - contentY - height + originY)
            }
            onDragEnded: if (contentY < originY - 72) root.screenState.refresh()
            onMovementStarted: forceActiveFocus()

            header: ColumnLayout {
                width: list.width
                spacing: 10

                Item { implicitHeight: 2 }
                FinancialIntentBanner {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                }
                // A quick cancellation's outcome, told once under the page's
                // title, with its receipt.
                OperationStatusBanner {
                    id: cancelOutcome
                    objectName: "transactions-cancel-outcome"
                    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                        target: cancelOutcome
                        shown: cancelOutcome.visible
                    }
                    visible: root.screenState.outcome.actionText.length > 0
                    title: root.screenState.outcome.title
                    message: root.screenState.outcome.actionText
                    tone: root.screenState.outcome.tone
                    retryable: false
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                }
                ReceiptOfferButton {
                    objectName: "transactions-cancel-receipt"
                    offered: root.screenState.outcome.hasReceipt
                    about: "Ouvrir le reçu de l’annulation"
                    onClicked: root.screenState.outcome.openReceipt()
                    Layout.leftMargin: 16
                }
                OperationStatusBanner {
                    objectName: "transactions-offline-freshness"
                    visible: root.screenState.freshnessTitle.length > 0
                    title: root.screenState.freshnessTitle
                    message: root.screenState.freshnessText
                    tone: OperationFeedbackTone.Warning
                    retryable: true
                    onRetry: root.screenState.refresh()
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                }
                ColumnLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    ZorvaneSearchField {
                        objectName: "transactions-search"
                        text: root.screenState.searchText
                        placeholderText: "Rechercher une opération, une référence…"
                        onEdited: value => root.screenState.searchText = value
                        onClearRequested: root.screenState.searchText = ""
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "Recherche dans les opérations déjà chargées"
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                    }
                }
                // Which currency's movements are listed, and the switch to the other one.
                RowLayout {
                    objectName: "transactions-currency"
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Label {
                        objectName: "transactions-currency-text"
                        textFormat: Text.PlainText
                        text: root.screenState.currencyText
                        font.pixelSize: 13
                        font.bold: true
                        color: ZorvaneTheme.palette.textSecondary
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Repeater {
                        model: ["USD", "CDF"]
                        delegate: Button {
                            id: currencyChip
                            required property string modelData
                            objectName: "transactions-currency-" + modelData
                            readonly property bool chosen: root.screenState.currency === modelData
                            text: modelData
                            Accessible.name: "Afficher les opérations en " + text
                            ZorvaneCheckedState { control: currencyChip; checked: currencyChip.chosen }
                            leftPadding: 14
                            rightPadding: 14
                            contentItem: Label {
                                textFormat: Text.PlainText
                                text: currencyChip.text
                                font.weight: currencyChip.chosen ? Font.Bold : Font.Normal
                                color: currencyChip.chosen ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textPrimary
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                implicitHeight: 34
                                radius: 17
                                color: currencyChip.chosen ? WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.14, ZorvaneTheme.palette.surface)
                                                           : ZorvaneTheme.palette.surface
                                border.color: currencyChip.chosen ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
                            }
                            onClicked: root.screenState.chooseCurrency(modelData)
                        }
                    }
                }
                ZorvaneSectionTabs {
                    id: tabs
                    objectName: "transactions-tabs"
                    scrolling: true
                    values: [0, 1, 2, 3, 4, 5]
                    selected: root.screenState.tab
                    labelOf: value => root.screenState.tabLabel(value)
                    keyOf: value => root.screenState.tabKey(value)
                    onTabSelected: value => root.screenState.tab = value
                    Layout.fillWidth: true
                    Connections {
                        target: root.screenState
                        function onTabsReset() { tabs.scrollToStart() }
                    }
                }
                ColumnLayout {
                    spacing: 6
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Label { text: "Statut"; font.pixelSize: 13; font.bold: true; color: ZorvaneTheme.palette.textSecondary }
                    Flickable {
                        implicitHeight: chips.implicitHeight
                        contentWidth: chips.implicitWidth
                        flickableDirection: Flickable.HorizontalFlick
                        clip: true
                        Layout.fillWidth: true
                        Row {
                            id: chips
                            spacing: 8
                            Repeater {
                                model: root.statusOptions
                                delegate: Button {
                                    id: chip
                                    required property var modelData
                                    objectName: "transactions-status-" + modelData.value
                                    readonly property bool chosen: root.screenState.statusFilter === modelData.value
                                    text: modelData.label
                                    // Qt names a button by its text only without Accessible properties of its own.
                                    Accessible.name: text
                                    ZorvaneCheckedState { control: chip; checked: chip.chosen }
                                    leftPadding: 14
                                    rightPadding: 14
                                    contentItem: Label {
                                        textFormat: Text.PlainText
                                        text: chip.text
                                        font.weight: chip.chosen ? Font.Bold : Font.Normal
                                        color: chip.chosen ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textPrimary
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                    }
                                    background: Rectangle {
                                        implicitHeight: 34
                                        radius: 17
                                        color: chip.chosen ? WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.14, ZorvaneTheme.palette.surface)
                                                           : ZorvaneTheme.palette.surface
                                        border.color: chip.chosen ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
                                    }
                                    onClicked: root.screenState.statusFilter = modelData.value
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "transactions-date-range"
                    visible: root.screenState.hasDateRange
                    radius: 12
                    color: WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.1, ZorvaneTheme.palette.surface)
                    implicitHeight: rangeRow.implicitHeight + 12
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    opacity: visible ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                    RowLayout {
                        id: rangeRow
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 4
                        ZorvaneIcon { name: "calendar_today"; color: ZorvaneTheme.palette.primary }
                        Label {
                            textFormat: Text.PlainText
                            text: root.screenState.dateRangeText
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        ZorvaneToolButton {
                            Accessible.name: "Reinitialiser la date"
                            contentItem: ZorvaneIcon { name: "close"; size: 16 }
                            onClicked: root.screenState.clearDateFilter()
                        }
                    }
                }
                Item { implicitHeight: 2 }
            }

            delegate: TransactionListItem {
                required property var modelData
                required property int index
                x: 16
                width: list.width - 32
                transaction: modelData
                position: index
                tappable: root.screenState.rowsTappable
                onTapped: root.screenState.openDetail(index)
            }

            footer: Item {
                width: list.width
                implicitHeight: footerColumn.implicitHeight + 24
                ColumnLayout {
                    id: footerColumn
                    x: 16
                    width: parent.width - 32
                    y: 8
                    ZorvaneSkeletonTransactionList {
                        objectName: "transactions-skeleton"
                        visible: root.screenState.body === TransactionsScreenState.Skeleton
                        count: 8
                        Layout.fillWidth: true
                    }
                    Item {
                        visible: root.screenState.body === TransactionsScreenState.List && root.screenState.showFooter
                        implicitHeight: 48
                        Layout.fillWidth: true
                        BusyIndicator {
                            anchors.centerIn: parent
                            running: parent.visible && root.screenState.visibleLoad
                            visible: running
                        }
                        ZorvaneButton {
                            objectName: "transactions-load-more"
                            variant: ZorvaneButton.Outlined
                            anchors.centerIn: parent
                            visible: !root.screenState.visibleLoad
                            text: "Charger d’autres opérations"
                            onClicked: root.screenState.loadMore()
                        }
                    }
                    HistoryPanel {
                        objectName: "transactions-empty"
                        visible: root.screenState.body === TransactionsScreenState.Empty
                        icon: "receipt"
                        title: root.screenState.emptyTitle
                        message: root.screenState.emptyText
                        Layout.fillWidth: true
                        ZorvaneButton {
                            objectName: "transactions-empty-reset"
                            variant: ZorvaneButton.Outlined
                            visible: root.screenState.localFiltersActive || root.screenState.hasDateRange
                            text: "Reinitialiser"
                            onClicked: root.screenState.resetFilters()
                        }
                        ZorvaneButton {
                            objectName: "transactions-empty-more"
                            variant: ZorvaneButton.Outlined
                            visible: root.screenState.moreAvailable
                            enabled: !root.screenState.visibleLoad
                            text: "Charger d’autres opérations"
                            onClicked: root.screenState.loadMore()
                        }
                    }
                    HistoryPanel {
                        objectName: "transactions-error"
                        visible: root.screenState.body === TransactionsScreenState.Error
                        icon: "wifi_off"
                        iconColor: ZorvaneTheme.palette.danger
                        title: "Erreur de chargement"
                        message: root.screenState.errorText
                        Layout.fillWidth: true
                        ZorvaneButton {
                            objectName: "transactions-retry"
                            variant: ZorvaneButton.Outlined
                            text: "Reessayer"
                            onClicked: root.screenState.refresh()
                        }
                    }
                }
            }
        }
    }

    DateRangeDialog {
        id: rangeDialog
        screenState: root.screenState
    }

    TransactionDetailSheet {
        id: detailSheet
        screenState: root.screenState
    }
}
