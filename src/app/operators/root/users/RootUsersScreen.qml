import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Admin
import Zorvane.RootUsers

// "Utilisateurs": the root directory of every account, fifty at a time, with
// a search, a role and a status filter, each user as a card with its
// actions.
RootScaffold {
    id: page
    objectName: "root-users-screen"
    title: "Utilisateurs"
    eyebrow: "ROOT"
    // The whole body scrolls as one list.
    scrollKey: "root-users-compact-list"
    readonly property RootUsersScreenState screenState: RootUsersScreenState {}

    Component.onCompleted: page.screenState.load()

    actions: [
        Component {
            ZorvaneButton {
                objectName: "root-users-permissions"
                variant: ZorvaneButton.Outlined
                iconName: "admin_panel_settings"
                text: "Droits"
                ToolTip.visible: hovered
                ToolTip.text: "Droits administratifs"
                onClicked: WidgetNavigator.go("/root/admin-permissions")
            }
        },
        Component {
            ZorvaneIconButton {
                objectName: "root-users-refresh"
                iconName: "refresh"
                iconColor: ZorvaneTheme.palette.accent
                toolTipText: "Rafraîchir"
                onClicked: page.screenState.load()
            }
        }
    ]

    ColumnLayout {
        width: parent.width
        spacing: 12

        RootPanel {
            objectName: "root-users-filters"
            Layout.fillWidth: true
            implicitHeight: filters.implicitHeight + 2 * padding
            ColumnLayout {
                id: filters
                width: parent.width
                spacing: 12
                ZorvaneSearchField {
                    objectName: "root-users-search"
                    placeholderText: "N° utilisateur, nom, email, téléphone ou UUID"
                    searchTooltip: "Rechercher"
                    clearTooltip: "Effacer la recherche"
                    searching: page.screenState.searchBusy
                    text: page.screenState.search
                    onEdited: value => page.screenState.search = value
                    onSearchRequested: page.screenState.submitSearch()
                    onClearRequested: page.screenState.clearSearch()
                    Layout.fillWidth: true
                }
                AdminAdaptiveGrid {
                    minTileWidth: 170
                    maxColumns: 3
                    spacing: 12
                    Layout.fillWidth: true
                    ZorvaneComboBox {
                        objectName: "root-users-role"
                        label: "Rôle"
                        model: page.screenState.roleFilters
                        textRole: "label"
                        valueRole: "key"
                        Component.onCompleted: currentIndex = indexOfValue(page.screenState.roleFilter)
                        onActivated: page.screenState.roleFilter = currentValue
                    }
                    ZorvaneComboBox {
                        objectName: "root-users-status"
                        label: "Statut"
                        model: page.screenState.statusFilters
                        textRole: "label"
                        valueRole: "key"
                        Component.onCompleted: currentIndex = indexOfValue(page.screenState.statusFilter)
                        onActivated: page.screenState.statusFilter = currentValue
                    }
                }
            }
        }

        RowLayout {
            objectName: "root-users-error"
            visible: page.screenState.list.error.length > 0
            spacing: 8
            Layout.fillWidth: true
            ZorvaneIcon { name: "error"; size: 20; color: ZorvaneTheme.palette.danger }
            Label {
                text: page.screenState.list.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }

        ProgressBar {
            visible: page.screenState.progressShown
            indeterminate: true
            Layout.fillWidth: true
        }

        BusyIndicator {
            objectName: "root-users-spinner"
            visible: page.screenState.spinnerShown
            running: visible
            palette.dark: ZorvaneTheme.palette.accent
            Layout.alignment: Qt.AlignHCenter
        }

        RootPanel {
            objectName: "root-users-empty"
            visible: page.screenState.emptyShown
            Layout.fillWidth: true
            implicitHeight: emptyColumn.implicitHeight + 2 * padding
            ColumnLayout {
                id: emptyColumn
                width: parent.width
                spacing: 8
                ZorvaneIcon { name: "group"; size: 32; color: ZorvaneTheme.palette.accent; Layout.alignment: Qt.AlignHCenter }
                Label {
                    text: "Aucun utilisateur trouvé"
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }

        ZorvaneRows {
            spacing: 12
            model: page.screenState.rows
            delegate: ZorvaneLazyRow {
                id: slot
                required property var modelData
                placeholderHeight: 150
                width: parent ? parent.width : 0
                row: Component {
                    RootUserCard {
                        user: slot.modelData
                        notice: pageNotice
                        onChangeRequested: page.screenState.load()
                    }
                }
            }
        }

        AdminPageFooter {
            controller: page.screenState.list
            Layout.fillWidth: true
        }
    }

    RootUsersNotice { id: pageNotice; host: page }
}
