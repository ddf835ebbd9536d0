import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Discover

// The public catalogue and the "À revoir" tab, for visitors and users.
FocusedFlowScaffold {
    id: root
    objectName: "discover-screen"
    title: "Découvrir"
    showBack: false
    property AuthProvider auth: WalletApp.auth
    readonly property DiscoverScreenState screenState: DiscoverScreenState {
        auth: root.auth
        routeCurrent: root.current
        onNavigationRequested: (route, push) => push ? WidgetNavigator.push(route) : WidgetNavigator.go(route)
    }

    Item {
        anchors.fill: parent
        visible: root.screenState.hasScope

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            RowLayout {
                spacing: 8
                ZorvaneButton {
                    objectName: "discover-tab-publications"
                    variant: checked ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                    text: "Publications"
                    checkable: true
                    checked: !root.screenState.savedTab
                    onClicked: root.screenState.selectPublications()
                }
                ZorvaneButton {
                    objectName: "discover-tab-saved"
                    variant: checked ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                    text: "À revoir"
                    checkable: true
                    checked: root.screenState.savedTab
                    onClicked: root.screenState.selectSaved()
                }
            }

            BusyIndicator {
                visible: !root.screenState.savedTab && root.screenState.restoring
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }

            // Catalogue.
            ColumnLayout {
                visible: !root.screenState.savedTab && !root.screenState.restoring
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 8

                ZorvaneTextField {
                    id: search
                    objectName: "discover-search"
                    Layout.fillWidth: true
                    placeholderText: "Rechercher dans les publications"
                    maximumLength: 100
                    text: root.screenState.searchText
                    inputMethodHints: Qt.ImhNoPredictiveText
                    rightPadding: clearButton.visible ? clearButton.width + 8 : 8
                    onTextEdited: root.screenState.searchText = text
                    onAccepted: root.screenState.submitSearch()
                    Accessible.name: "Rechercher dans les publications"
                    ZorvaneToolButton {
                        id: clearButton
                        visible: search.text.length > 0
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        contentItem: ZorvaneIcon { name: "clear" }
                        ToolTip.visible: hovered
                        ToolTip.text: "Effacer la recherche"
                        Accessible.name: "Effacer la recherche"
                        onClicked: root.screenState.clearSearch()
                    }
                }

                RowLayout {
                    spacing: 8
                    ZorvaneButton {
                        objectName: "discover-filters"
                        variant: ZorvaneButton.Outlined
                        text: root.screenState.filterButtonText
                        onClicked: {
                            filters.kind = root.screenState.kindFilter
                            filters.place = root.screenState.locationFilter
                            filters.status = root.screenState.statusFilter
                            filters.sort = root.screenState.sort
                            root.screenState.openFilters()
                            filters.open()
                        }
                    }
                    ZorvaneButton {
                        objectName: "discover-reset"
                        variant: ZorvaneButton.Text
                        visible: root.screenState.hasFilters
                        text: "Réinitialiser"
                        onClicked: root.screenState.resetFilters()
                    }
                }

                Flow {
                    visible: root.screenState.filterCount > 0
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: root.screenState.filterChips
                        delegate: Rectangle {
                            required property string modelData
                            radius: 12
                            height: chipText.implicitHeight + 8
                            width: chipText.implicitWidth + 20
                            color: ZorvaneTheme.palette.surfaceAlt
                            border.color: ZorvaneTheme.palette.border
                            Label {
                                id: chipText
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: parent.modelData
                                color: ZorvaneTheme.palette.textPrimary
                            }
                        }
                    }
                }

                ProgressBar {
                    visible: root.screenState.loading
                    indeterminate: true
                    Layout.fillWidth: true
                    Accessible.name: "Chargement du catalogue"
                }

                RowLayout {
                    visible: root.screenState.errorText.length > 0
                    Layout.fillWidth: true
                    Label {
                        textFormat: Text.PlainText
                        text: root.screenState.errorText
                        color: ZorvaneTheme.palette.danger
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Réessayer"; onClicked: root.screenState.retry() }
                }

                Label {
                    objectName: "discover-empty"
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: root.screenState.emptyText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                }

                ListView {
                    id: catalogue
                    objectName: "discover-catalogue"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 8
                    model: root.screenState.items
                    delegate: DiscoverCard {
                        required property var modelData
                        width: ListView.view.width
                        card: modelData
                        tappable: true
                        onTapped: root.screenState.open(modelData.kind, modelData.reference)
                    }
                    footer: Item {
                        width: ListView.view.width
                        height: more.visible ? more.height + 16 : 0
                        ZorvaneButton {
                            id: more
                            variant: ZorvaneButton.Outlined
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            visible: root.screenState.canLoadMore
                            text: "Afficher plus"
                            onClicked: root.screenState.loadMore()
                        }
                    }
                    onDragEnded: if (contentY < -64) root.screenState.reload()
                }
            }

            // "À revoir".
            ColumnLayout {
                visible: root.screenState.savedTab
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 8

                ProgressBar {
                    visible: root.screenState.savedLoading
                    indeterminate: true
                    Layout.fillWidth: true
                    Accessible.name: "Chargement de la liste À revoir"
                }
                RowLayout {
                    visible: root.screenState.savedError
                    Layout.fillWidth: true
                    Label {
                        text: "Certaines publications n’ont pas pu être vérifiées."
                        color: ZorvaneTheme.palette.danger
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Réessayer"; onClicked: root.screenState.reloadSaved() }
                }
                Label {
                    objectName: "discover-saved-empty"
                    visible: root.screenState.savedEmpty
                    text: "Enregistrez une publication depuis sa fiche pour la retrouver ici."
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                }
                ListView {
                    objectName: "discover-saved"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 8
                    model: root.screenState.savedEntries
                    delegate: Loader {
                        id: entry
                        required property var modelData
                        width: ListView.view.width
                        sourceComponent: entry.modelData.available ? resolvedEntry : missingEntry
                        Component {
                            id: resolvedEntry
                            DiscoverCard {
                                card: entry.modelData
                                tappable: true
                                onTapped: root.screenState.open(entry.modelData.kind, entry.modelData.reference)
                            }
                        }
                        Component {
                            id: missingEntry
                            Rectangle {
                                implicitHeight: missingRow.implicitHeight + 24
                                radius: 12
                                color: ZorvaneTheme.palette.surface
                                border.color: ZorvaneTheme.palette.border
                                RowLayout {
                                    id: missingRow
                                    anchors.fill: parent
                                    anchors.margins: 12
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        Label {
                                            textFormat: Text.PlainText
                                            text: entry.modelData.title
                                            font.bold: true
                                            color: ZorvaneTheme.palette.textPrimary
                                            Layout.fillWidth: true
                                        }
                                        Label {
                                            textFormat: Text.PlainText
                                            text: entry.modelData.subtitle
                                            color: ZorvaneTheme.palette.textSecondary
                                            Layout.fillWidth: true
                                        }
                                    }
                                    ZorvaneButton {
                                        variant: ZorvaneButton.Outlined
                                        text: "Retirer"
                                        enabled: !root.screenState.removing
                                        onClicked: root.screenState.removeSaved(entry.modelData.kind, entry.modelData.reference)
                                    }
                                }
                            }
                        }
                    }
                    onDragEnded: if (contentY < -64) root.screenState.reloadSaved()
                }
            }
        }

        DiscoverFiltersSheet {
            id: filters
            parent: Overlay.overlay
            kindChoices: root.screenState.kindChoices
            placeChoices: root.screenState.placeChoices
            statusChoices: root.screenState.statusChoices
            sortChoices: root.screenState.sortChoices
            onApplied: (kind, place, status, sort) => root.screenState.applyFilters(kind, place, status, sort)
        }

        DiscoverMessageBar { text: root.screenState.messageText }
    }
}
