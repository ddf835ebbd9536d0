import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Admin
import Zorvane.Personnel

// "Personnel Zorvane": the professional identities n°1 to 1000, searched
// and filtered page by page; a row opens the identity's page, and coming
// back reads the first page again with the same query.
RootScaffold {
    id: root
    objectName: "root-personnel-screen"
    title: "Personnel Zorvane"
    eyebrow: "ROOT"

    readonly property RootPersonnelScreenState screenState: RootPersonnelScreenState {}
    // A detail page was opened from here: reload once back.
    property bool returning: false

    Component.onCompleted: root.screenState.load()
    onCurrentChanged: {
        if (current && returning) {
            returning = false
            root.screenState.load()
        }
    }

    function openAt(index) {
        const route = root.screenState.detailRoute(index)
        if (route.length === 0)
            return
        root.returning = true
        WidgetNavigator.push(route)
    }

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-personnel-refresh"
                visible: root.screenState.usable
                iconName: "refresh"
                toolTipText: "Actualiser le personnel"
                onClicked: root.screenState.load()
            }
        }
    ]

    Label {
        objectName: "root-personnel-no-session"
        visible: !root.screenState.usable
        width: parent.width
        topPadding: 48
        horizontalAlignment: Text.AlignHCenter
        text: "Une session Root active est requise."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
    }

    ColumnLayout {
        visible: root.screenState.usable
        width: parent.width
        spacing: 12

        RootPanel {
            objectName: "root-personnel-filters"
            Layout.fillWidth: true
            implicitHeight: filters.implicitHeight + 2 * padding
            ColumnLayout {
                id: filters
                width: parent.width
                spacing: 12
                Label {
                    text: "Identités professionnelles n°1 à 1000"
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                ZorvaneSearchField {
                    objectName: "root-personnel-search"
                    placeholderText: "Numéro, nom ou e-mail"
                    Accessible.name: "Numéro, nom ou e-mail"
                    limit: 80
                    searching: root.screenState.firstPageLoading
                    text: root.screenState.search
                    onEdited: (value) => root.screenState.search = value
                    onSearchRequested: root.screenState.submitSearch()
                    onClearRequested: root.screenState.clearSearch()
                    Layout.fillWidth: true
                }
                AdminAdaptiveGrid {
                    Layout.fillWidth: true
                    minTileWidth: 176
                    maxColumns: 3
                    spacing: 12
                    ZorvaneComboBox {
                        objectName: "root-personnel-role"
                        label: "Rôle actuel"
                        model: root.screenState.roleFilters
                        textRole: "label"
                        valueRole: "key"
                        Component.onCompleted: currentIndex = indexOfValue(root.screenState.roleFilter)
                        onActivated: root.screenState.roleFilter = currentValue
                    }
                    ZorvaneComboBox {
                        objectName: "root-personnel-status"
                        label: "Statut"
                        model: root.screenState.statusFilters
                        textRole: "label"
                        valueRole: "key"
                        Component.onCompleted: currentIndex = indexOfValue(root.screenState.statusFilter)
                        onActivated: root.screenState.statusFilter = currentValue
                    }
                }
            }
        }

        ProgressBar {
            visible: root.screenState.firstPageLoading
            indeterminate: true
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            objectName: "root-personnel-error"
            visible: root.screenState.list.error.length > 0
            title: "Chargement impossible"
            message: root.screenState.list.error
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: root.screenState.load()
            Layout.fillWidth: true
        }

        RootPanel {
            objectName: "root-personnel-empty"
            visible: root.screenState.emptyShown
            Layout.fillWidth: true
            implicitHeight: emptyText.implicitHeight + 2 * padding
            Label {
                id: emptyText
                width: parent.width
                text: "Aucune identité ne correspond aux critères."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
            }
        }

        Repeater {
            model: root.screenState.rows
            delegate: RootPanel {
                id: row
                required property var modelData
                required property int index
                objectName: modelData.key
                padding: 6
                Layout.fillWidth: true
                implicitHeight: entry.implicitHeight + 2 * padding
                ZorvaneTile {
                    id: entry
                    objectName: "root-personnel-open"
                    // Its press and hover shade is its own rectangle.
                    radius: 12
                    tileColor: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                                       ZorvaneTheme.palette.textPrimary.b, down ? 0.10 : hovered || visualFocus ? 0.05 : 0)
                    width: parent.width
                    padding: 10
                    text: row.modelData.title
                    onClicked: root.openAt(row.index)
                    contentItem: RowLayout {
                        spacing: 12
                        ZorvaneIcon { name: "badge"; size: 22; color: ZorvaneTheme.palette.primary }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                text: row.modelData.subtitle
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                            Label {
                                text: row.modelData.assignments
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                        ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.icon }
                    }
                }
            }
        }

        AdminPageFooter {
            controller: root.screenState.list
            Layout.fillWidth: true
        }
    }
}
