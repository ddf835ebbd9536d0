import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootRevenue

// The register of the company's revenue accounts 21–50: search, lifecycle
// filter and pages; a row opens the account's file. Read only.
RootScaffold {
    id: root
    objectName: "root-revenue-management-screen"
    title: "Gestion des comptes recettes"
    eyebrow: "ROOT"

    readonly property RootRevenueAccountManagementScreenState screenState: RootRevenueAccountManagementScreenState {}

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "revenue-management-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser le registre"
                enabled: root.screenState.canRead && !root.screenState.loading
                onClicked: root.screenState.reload()
            }
        }
    ]

    ColumnLayout {
        objectName: "revenue-management-scroll"
        width: parent.width
        spacing: 14

        RevenueRefusal {
            visible: !root.screenState.canRead
            text: "Cet espace est réservé aux Root actifs."
        }

        ColumnLayout {
            visible: root.screenState.canRead
            spacing: 14
            Layout.fillWidth: true

            Label {
                text: "30 comptes de la société · références financières 21 à 50"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "revenue-management-balances"
                    text: "Soldes"
                    variant: ZorvaneButton.Text
                    onClicked: WidgetNavigator.push("/root/revenue-accounts")
                }
                ZorvaneButton {
                    objectName: "revenue-management-configuration"
                    text: "Configuration"
                    variant: ZorvaneButton.Text
                    onClicked: WidgetNavigator.push("/root/enterprise-accounts")
                }
                ZorvaneButton {
                    objectName: "revenue-management-approvals"
                    text: "Validations"
                    variant: ZorvaneButton.Text
                    onClicked: WidgetNavigator.push("/root/sensitive-approvals")
                }
            }
            ZorvaneSearchField {
                id: search
                objectName: "revenue-management-search"
                placeholderText: "Numéro, libellé ou usage"
                limit: 100
                searching: root.screenState.loading
                submitWhileSearching: true
                Layout.fillWidth: true
                onEdited: (value) => root.screenState.searchChanged(value)
                onSearchRequested: root.screenState.submitSearch()
                onClearRequested: {
                    search.text = ""
                    root.screenState.clearSearch()
                }
                Connections {
                    target: root.screenState
                    function onChanged() {
                        if (root.screenState.search === "" && search.text !== "")
                            search.text = ""
                    }
                }
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                Repeater {
                    model: root.screenState.chips
                    delegate: ZorvaneButton {
                        required property var modelData
                        objectName: "revenue-management-filter-" + modelData.value
                        text: modelData.text
                        variant: modelData.selected ? ZorvaneButton.Tonal : ZorvaneButton.Outlined
                        checkable: false
                        Accessible.checked: modelData.selected
                        onClicked: root.screenState.setFilter(modelData.value)
                    }
                }
            }
            InfoSectionHeading {
                visible: root.screenState.hasAnswer
                title: root.screenState.pendingLine
                text: "Les demandes non appliquées ne modifient pas encore les affectations."
                textStyle: "bodySmall"
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.stale
                objectName: "revenue-management-stale"
                text: "Actualisation impossible. Dernières données consultées ; actualisez avant de gérer un compte."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: "#FFC24D"
                Layout.fillWidth: true
            }

            BusyIndicator {
                visible: !root.screenState.hasAnswer && !root.screenState.failed
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            RevenueLoadError {
                visible: !root.screenState.hasAnswer && root.screenState.failed
                message: "Les comptes n’ont pas pu être chargés. Aucun solde n’est confirmé."
                onRetry: root.screenState.reload()
            }

            ColumnLayout {
                objectName: "revenue-management-list"
                visible: root.screenState.hasAnswer
                spacing: 7
                Layout.fillWidth: true
                ProgressBar {
                    visible: root.screenState.loading
                    indeterminate: true
                    Layout.fillWidth: true
                }
                RootPanel {
                    visible: root.screenState.tiles.length === 0
                    implicitHeight: none.implicitHeight + 2 * padding
                    Layout.fillWidth: true
                    Label {
                        id: none
                        width: parent.width
                        text: "Aucun compte ne correspond à ces critères."
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                    }
                }
                Repeater {
                    model: root.screenState.tiles
                    delegate: RevenueManagementTile {
                        required property var modelData
                        tile: modelData
                        Layout.fillWidth: true
                        onOpened: WidgetNavigator.push("/root/revenue-account-management/" + RevenueFormat.segment(modelData.id))
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        objectName: "revenue-management-footer"
                        text: root.screenState.footer
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    ZorvaneIconButton {
                        objectName: "revenue-management-previous"
                        iconName: "chevron_left"
                        toolTipText: "Page précédente"
                        enabled: root.screenState.canPrevious
                        onClicked: root.screenState.previousPage()
                    }
                    ZorvaneIconButton {
                        objectName: "revenue-management-next"
                        iconName: "chevron_right"
                        toolTipText: "Page suivante"
                        enabled: root.screenState.canNext
                        onClicked: root.screenState.nextPage()
                    }
                }
            }
        }
    }
}
