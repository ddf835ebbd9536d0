import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootNetwork

// "Cabines et agences": intro, totals, filters, the holder's error, then a
// card per structure with its details sheet and its management menu.
RootScaffold {
    id: root
    objectName: "root-agencies-screen"
    title: "Cabines et agences"
    eyebrow: "ROOT"
    property string type: ""

    readonly property RootAgenciesScreenState screenState: RootAgenciesScreenState {
        routeType: root.type
    }
    // Started once the page is set up; a page left before that starts nothing.
    Component.onCompleted: Later.call(root, () => { if (root) root.screenState.start() })

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "agencies-pending-action"
                iconName: "pending_actions"
                toolTipText: "Demandes"
                onClicked: WidgetNavigator.go("/root/agencies-pending")
            }
        },
        Component {
            ZorvaneIconButton {
                objectName: "agencies-rules-action"
                iconName: "rule_folder"
                toolTipText: "Règles"
                onClicked: WidgetNavigator.go("/root/agency-rules")
            }
        },
        Component {
            ZorvaneIconButton {
                objectName: "agencies-refresh"
                iconName: "refresh"
                toolTipText: "Rafraîchir"
                onClicked: root.screenState.refresh()
            }
        }
    ]

    property string detailsId: ""
    readonly property var detailsData: detailsId.length > 0 ? screenState.details(detailsId) : ({})

    ColumnLayout {
        width: parent.width
        spacing: 12

        RootPanel {
            Layout.fillWidth: true
            implicitHeight: intro.implicitHeight + 2 * padding
            Flow {
                id: intro
                width: parent.width
                spacing: 8
                Label {
                    text: root.screenState.introTitle
                    textFormat: Text.PlainText
                    font.pixelSize: 17
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                }
                Label {
                    objectName: "agencies-total"
                    text: root.screenState.totalText
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                }
            }
        }

        RootPanel {
            Layout.fillWidth: true
            implicitHeight: statsFlow.implicitHeight + 2 * padding
            Flow {
                id: statsFlow
                width: parent.width
                spacing: 16
                Repeater {
                    model: root.screenState.stats
                    Label {
                        required property var modelData
                        required property int index
                        objectName: "agencies-stat-" + index
                        text: modelData.text
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette[modelData.tone]
                    }
                }
            }
        }

        RootPanel {
            id: filtersPanel
            Layout.fillWidth: true
            implicitHeight: filters.implicitHeight + 2 * padding
            readonly property bool stacked: width < 430 || WidgetStyle.textScale * 14 > 18
            ColumnLayout {
                id: filters
                width: parent.width
                spacing: 10
                ZorvaneSearchField {
                    id: searchField
                    objectName: "agencies-search"
                    placeholderText: "Nom, propriétaire, ville ou compte"
                    Accessible.name: "Rechercher une structure"
                    searching: root.screenState.loading
                    onSearchRequested: root.screenState.submitSearch(text)
                    onClearRequested: root.screenState.clearSearch()
                    Layout.fillWidth: true
                }
                GridLayout {
                    columns: filtersPanel.stacked ? 1 : 2
                    columnSpacing: 10
                    rowSpacing: 10
                    Layout.fillWidth: true
                    ZorvaneComboBox {
                        objectName: "agencies-type-filter"
                        label: "Type de structure"
                        textRole: "text"
                        valueRole: "value"
                        model: root.screenState.typeOptions
                        currentIndex: indexOfValue(root.screenState.typeFilter)
                        onActivated: root.screenState.typeFilter = currentValue
                        Layout.fillWidth: true
                    }
                    ZorvaneComboBox {
                        objectName: "agencies-status-filter"
                        label: "Statut"
                        textRole: "text"
                        valueRole: "value"
                        model: root.screenState.statusOptions
                        currentIndex: indexOfValue(root.screenState.statusFilter)
                        onActivated: root.screenState.statusFilter = currentValue
                        Layout.fillWidth: true
                    }
                }
            }
        }

        RootPanel {
            objectName: "agencies-error"
            visible: root.screenState.errorText.length > 0
            Layout.fillWidth: true
            implicitHeight: errorRow.implicitHeight + 2 * padding
            RowLayout {
                id: errorRow
                width: parent.width
                spacing: 10
                ZorvaneIcon { name: "warning"; color: ZorvaneTheme.palette.warning }
                Label {
                    text: root.screenState.errorText
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        Item {
            visible: root.screenState.loading
            Layout.fillWidth: true
            implicitHeight: 160
            BusyIndicator { anchors.centerIn: parent; running: parent.visible; Material.accent: ZorvaneTheme.palette.accent }
        }

        RootPanel {
            objectName: "agencies-empty"
            visible: !root.screenState.loading && root.screenState.cards.length === 0
            Layout.fillWidth: true
            implicitHeight: emptyRow.implicitHeight + 2 * padding
            RowLayout {
                id: emptyRow
                width: parent.width
                spacing: 10
                ZorvaneIcon { name: "storefront"; color: ZorvaneTheme.palette.textSecondary }
                Label {
                    text: root.screenState.emptyMessage
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        Repeater {
            model: root.screenState.loading ? [] : root.screenState.cards
            StructureCard {
                required property var modelData
                card: modelData
                Layout.fillWidth: true
                objectName: "agency-card-" + modelData.agencyId
                onConsult: root.detailsId = modelData.agencyId
                onActionChosen: action => root.screenState.act(modelData.agencyId, action)
            }
        }
    }

    NetworkMessageDialog {
        shown: root.screenState.messageText.length > 0
        message: root.screenState.messageText
        onCloseRequested: root.screenState.dismissMessage()
    }

    ZorvaneDialogSheet {
        objectName: "agency-details-sheet"
        shown: root.detailsId.length > 0
        title: root.detailsData.name !== undefined ? root.detailsData.name : ""
        onDismissed: root.detailsId = ""
        TextEdit {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: root.detailsData.owner !== undefined ? root.detailsData.owner : ""
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
        }
        TextEdit {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: text.length > 0
            text: root.detailsData.place !== undefined ? root.detailsData.place : ""
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
        }
        TextEdit {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: text.length > 0
            text: root.detailsData.account !== undefined ? root.detailsData.account : ""
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
        }
        Rectangle { implicitHeight: 1; color: ZorvaneTheme.palette.border; Layout.fillWidth: true }
        Flow {
            spacing: 12
            Layout.fillWidth: true
            Repeater {
                model: root.detailsData.metrics !== undefined ? root.detailsData.metrics : []
                Column {
                    required property var modelData
                    width: 120
                    spacing: 2
                    Label {
                        text: modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.bold: true
                        color: ZorvaneTheme.palette.textSecondary
                        width: parent.width
                        wrapMode: Text.Wrap
                    }
                    Label {
                        text: modelData.value
                        textFormat: Text.PlainText
                        font.weight: Font.Black
                        color: ZorvaneTheme.palette.textPrimary
                        width: parent.width
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            Layout.alignment: Qt.AlignRight
            onClicked: root.detailsId = ""
        }
    }
}
