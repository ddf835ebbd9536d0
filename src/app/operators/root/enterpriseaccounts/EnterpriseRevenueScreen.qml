import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Revenue

// "Comptes Enterprise": the platform company's own accounts for root, in
// five tabs (revenue routes, reserves, mandates, partners, FX reserve).
// `initialTab` is 2 for `tab=mandates`; `account` restricts the mandates.
Item {
    id: root
    objectName: "enterprise-revenue-screen"
    property int initialTab: 0
    property string account: ""
    readonly property EnterpriseRevenueScreenState screenState: EnterpriseRevenueScreenState {
        initialTab: root.initialTab
        account: root.account
    }
    readonly property var tabLabels: ["Recettes", "Réserves", "Mandats", "Partenaires", "Trésorerie"]

    Connections {
        target: root.screenState
        function onNavigationRequested(path) { WidgetNavigator.push(path) }
    }

    RootScaffold {
        id: scaffold
        anchors.fill: parent
        title: "Comptes Enterprise"
        eyebrow: "ROOT"
        actions: [
            Component {
                ZorvaneToolButton {
                    objectName: "enterprise-revenue-management"
                    enabled: !root.screenState.busy
                    contentItem: ZorvaneIcon { name: "account_balance_wallet"; color: ZorvaneTheme.palette.icon }
                    ToolTip.visible: hovered
                    ToolTip.text: "Gestion des comptes recettes"
                    Accessible.name: "Gestion des comptes recettes"
                    onClicked: WidgetNavigator.push("/root/revenue-account-management")
                }
            },
            Component {
                ZorvaneToolButton {
                    objectName: "enterprise-reserved-accounts"
                    enabled: !root.screenState.busy
                    contentItem: ZorvaneIcon { name: "account_tree"; color: ZorvaneTheme.palette.icon }
                    ToolTip.visible: hovered
                    ToolTip.text: "Comptes réservés et cabines"
                    Accessible.name: "Comptes réservés et cabines"
                    onClicked: WidgetNavigator.push("/root/reserved-accounts")
                }
            },
            Component {
                ZorvaneToolButton {
                    objectName: "enterprise-refresh"
                    enabled: !root.screenState.busy && !root.screenState.refreshing
                    contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.icon }
                    ToolTip.visible: hovered
                    ToolTip.text: "Actualiser"
                    Accessible.name: "Actualiser"
                    onClicked: root.screenState.refresh()
                }
            }
        ]

        ColumnLayout {
            width: parent.width
            spacing: 12

            Label {
                visible: !root.screenState.rootRole
                text: "Cet espace est réservé à root."
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
                Layout.topMargin: 48
            }

            ProgressBar {
                visible: root.screenState.rootRole && root.screenState.busy
                indeterminate: true
                Layout.fillWidth: true
            }
            ZorvaneSectionTabs {
                objectName: "enterprise-tabs"
                visible: root.screenState.rootRole
                scrolling: true
                values: [0, 1, 2, 3, 4]
                selected: root.screenState.tabIndex
                labelOf: function (value) { return root.tabLabels[value] }
                keyOf: function (value) { return "enterprise-tab-" + value }
                onTabSelected: value => root.screenState.tabIndex = value
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.rootRole && root.screenState.errorText.length > 0
                text: root.screenState.errorText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
            }
            BusyIndicator {
                visible: root.screenState.rootRole && root.screenState.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
            }

            ColumnLayout {
                objectName: "enterprise-tab-content"
                visible: root.screenState.rootRole && !root.screenState.loading
                spacing: 12
                Layout.fillWidth: true

                Repeater {
                    model: root.screenState.headPanels
                    delegate: RevenuePanel {
                        required property var modelData
                        panel: modelData
                        Layout.fillWidth: true
                        onTriggered: (action, argument) => root.screenState.trigger(action, argument)
                    }
                }

                // The reserves: search, count, panels, more.
                ZorvaneTextField {
                    id: reserveSearch
                    objectName: "reserve-account-search"
                    visible: root.screenState.tabIndex === 1
                    label: "Rechercher une réserve"
                    placeholderText: "001 000000001000, libellé ou recette"
                    iconName: "search"
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.reserveSearch = text
                    // Starts empty again in a new scope.
                    readonly property string scope: root.screenState.scopeKey
                    onScopeChanged: text = ""
                }
                Label {
                    visible: root.screenState.tabIndex === 1
                    text: root.screenState.reserveCountLine
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.tailPanels
                    delegate: RevenuePanel {
                        required property var modelData
                        panel: modelData
                        Layout.fillWidth: true
                        onTriggered: (action, argument) => root.screenState.trigger(action, argument)
                    }
                }
                ZorvaneButton {
                    objectName: "reserve-accounts-more"
                    visible: root.screenState.tabIndex === 1 && root.screenState.reserveMoreText.length > 0
                    text: root.screenState.reserveMoreText
                    iconName: "expand_more"
                    variant: ZorvaneButton.Text
                    onClicked: root.screenState.showMoreReserves()
                }
                Item { implicitHeight: 72 }
            }
        }
    }

    // The notice at the bottom of the page.
    Rectangle {
        objectName: "enterprise-notice"
        visible: root.screenState.notice.length > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        implicitHeight: noticeRow.implicitHeight + 20
        radius: 12
        color: ZorvaneTheme.palette.textPrimary
        RowLayout {
            id: noticeRow
            x: 14
            y: 10
            width: parent.width - 28
            spacing: 8
            Label {
                text: root.screenState.notice
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.appBackground
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "enterprise-notice-follow"
                visible: root.screenState.noticeFollow
                text: "Suivre"
                variant: ZorvaneButton.Text
                onClicked: {
                    root.screenState.dismissNotice()
                    WidgetNavigator.push("/root/sensitive-approvals")
                }
            }
            ZorvaneToolButton {
                visible: root.screenState.noticeFollow
                contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.appBackground }
                Accessible.name: "Fermer"
                ToolTip.visible: hovered
                ToolTip.text: "Fermer"
                onClicked: root.screenState.dismissNotice()
            }
        }
    }

    EnterpriseFormDialog { screenState: root.screenState }
    RevenueActivationDialog { screenState: root.screenState }
    RevenueMembersSheet { screenState: root.screenState }
}
