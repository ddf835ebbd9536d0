import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Transfers
import Zorvane.Admin

// The partner banks, their branches and their staff in three tabs, the
// branch and staff tabs limited to one bank; the header's add button opens
// the creation dialog of the selected tab.
Item {
    id: root
    objectName: "admin-banks-screen"
    readonly property AdminBanksScreenState screenState: AdminBanksScreenState {}
    readonly property var tabLabels: ["Banques", "Agences", "Personnel"]

    Component.onCompleted: root.screenState.load()

    component BankFilter: RowLayout {
        id: filter
        property var choices: []
        property string current: ""
        signal chosen(string value)
        signal refresh()
        spacing: 8
        ZorvaneComboBox {
            label: "Banque"
            textRole: "text"
            valueRole: "value"
            model: filter.choices
            currentIndex: indexOfValue(filter.current)
            onActivated: filter.chosen(currentValue)
            Layout.fillWidth: true
        }
        ZorvaneIconButton {
            iconName: "refresh"
            toolTipText: "Actualiser ce filtre"
            onClicked: filter.refresh()
        }
    }

    component Card: RootPanel {
        id: card
        property string icon: ""
        property string title: ""
        property string subtitle: ""
        property string chip: ""
        property color chipColor: ZorvaneTheme.palette.info
        default property alias trailing: trailingRow.data
        padding: 12
        Layout.fillWidth: true
        RowLayout {
            width: parent.width
            spacing: 12
            Rectangle {
                width: 40
                height: 40
                radius: 20
                color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.12)
                ZorvaneIcon { anchors.centerIn: parent; name: card.icon; size: 20; color: ZorvaneTheme.palette.primary }
            }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Label {
                    text: card.title
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: card.subtitle
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            RootChip {
                visible: card.chip.length > 0
                label: card.chip
                color: card.chipColor
            }
            Row { id: trailingRow }
        }
    }

    component EmptyText: ColumnLayout {
        property string icon: ""
        property string text: ""
        spacing: 8
        Layout.fillWidth: true
        Layout.topMargin: 24
        ZorvaneIcon { name: parent.icon; size: 48; color: ZorvaneTheme.palette.secondary400; Layout.alignment: Qt.AlignHCenter }
        Label {
            text: parent.text
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.alignment: Qt.AlignHCenter
        }
    }

    AdminWorkspaceScaffold {
        anchors.fill: parent
        // The message's strip below the body, never over it.
        anchors.bottomMargin: snack.reserved
        title: "Banques et personnel"
        actions: [
            Component {
                ZorvaneButton {
                    objectName: "admin-banks-add"
                    variant: ZorvaneButton.Filled
                    iconName: "add"
                    text: root.screenState.addLabel
                    onClicked: root.screenState.openAddDialog()
                }
            },
            Component {
                ZorvaneIconButton {
                    objectName: "admin-banks-refresh"
                    iconName: "refresh"
                    toolTipText: "Actualiser la liste"
                    onClicked: root.screenState.refreshCurrent()
                }
            }
        ]

        ColumnLayout {
            width: parent.width
            spacing: 12

            ZorvaneSectionTabs {
                objectName: "admin-banks-tabs"
                scrolling: true
                values: [0, 1, 2]
                selected: root.screenState.tab
                labelOf: function (value) { return root.tabLabels[value] }
                keyOf: function (value) { return "admin-banks-tab-" + value }
                onTabSelected: value => root.screenState.tab = value
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "admin-banks-error"
                visible: root.screenState.currentList.error.length > 0
                title: "Chargement impossible"
                message: root.screenState.currentList.error
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.refreshCurrent()
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.screenState.currentList.isLoading
                indeterminate: true
                Layout.fillWidth: true
            }

            // Banks
            ColumnLayout {
                visible: root.screenState.tab === 0
                spacing: 8
                Layout.fillWidth: true
                EmptyText {
                    visible: root.screenState.bankCards.length === 0
                    icon: "account_balance"
                    text: "Aucune banque créée"
                }
                Repeater {
                    model: root.screenState.bankCards
                    delegate: Card {
                        required property var modelData
                        objectName: modelData.key
                        icon: "account_balance"
                        title: modelData.title
                        subtitle: modelData.subtitle
                        chip: modelData.activeLabel
                        chipColor: modelData.active ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
                    }
                }
            }

            // Branches
            ColumnLayout {
                visible: root.screenState.tab === 1
                spacing: 8
                Layout.fillWidth: true
                BankFilter {
                    objectName: "admin-branches-filter"
                    choices: root.screenState.branchFilterChoices
                    current: root.screenState.branchFilter
                    onChosen: value => root.screenState.chooseBranchFilter(value)
                    onRefresh: root.screenState.chooseBranchFilter(root.screenState.branchFilter)
                    Layout.fillWidth: true
                }
                EmptyText {
                    visible: root.screenState.branchCards.length === 0
                    icon: "storefront"
                    text: "Aucune agence"
                }
                Repeater {
                    model: root.screenState.branchCards
                    delegate: Card {
                        required property var modelData
                        objectName: modelData.key
                        icon: "storefront"
                        title: modelData.title
                        subtitle: modelData.subtitle
                    }
                }
            }

            // Staff
            ColumnLayout {
                visible: root.screenState.tab === 2
                spacing: 8
                Layout.fillWidth: true
                BankFilter {
                    objectName: "admin-staff-filter"
                    choices: root.screenState.staffFilterChoices
                    current: root.screenState.staffFilter
                    onChosen: value => root.screenState.chooseStaffFilter(value)
                    onRefresh: root.screenState.chooseStaffFilter(root.screenState.staffFilter)
                    Layout.fillWidth: true
                }
                EmptyText {
                    visible: root.screenState.staffCards.length === 0
                    icon: "badge"
                    text: "Aucun personnel"
                }
                Repeater {
                    model: root.screenState.staffCards
                    delegate: Card {
                        id: staffCard
                        required property var modelData
                        objectName: modelData.key
                        icon: "badge"
                        title: modelData.title
                        subtitle: modelData.subtitle
                        chip: modelData.roleLabel
                        chipColor: ZorvaneTheme.palette.info
                        ZorvaneIconButton {
                            objectName: "admin-staff-deactivate"
                            iconName: "delete"
                            iconColor: ZorvaneTheme.palette.danger
                            opacity: 0.6
                            width: Math.max(48, implicitWidth)
                            height: Math.max(48, implicitHeight)
                            toolTipText: "Désactiver ce personnel"
                            onClicked: root.screenState.deactivateStaff(staffCard.modelData.index)
                        }
                    }
                }
            }

            AdminPageFooter {
                controller: root.screenState.currentList
                Layout.fillWidth: true
            }
        }
    }

    AdminBankDialogs {
        screenState: root.screenState
    }

    AdminConfirmDialog {
        prompt: root.screenState.confirmation
    }

    AdminSnack {
        id: snack
        text: root.screenState.snackText
    }
}
