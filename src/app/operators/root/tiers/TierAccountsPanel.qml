import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootTiers

// "Comptes Zorvane": the search, the rows with their tier and pending mark,
// the count and "Charger plus de comptes".
RootPanel {
    id: panel
    required property RootAccountTiersScreenState screenState
    readonly property bool busyFlow: screenState.openingProposal || screenState.reviewing
    implicitHeight: column.implicitHeight + 2 * padding

    Connections {
        target: panel.screenState
        function onScrollToTop() { list.contentY = 0 }
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10
        InfoSectionHeading {
            title: "Comptes Zorvane"
            text: "Recherchez un compte puis sélectionnez sa ligne. Le titulaire juridique et le propriétaire déclaré peuvent être différents pour une structure."
            Layout.fillWidth: true
        }
        ZorvaneSearchField {
            objectName: "tier-account-search"
            placeholderText: "Rechercher par numéro, titulaire ou e-mail"
            limit: 100
            enabled: !panel.busyFlow
            searching: panel.screenState.loadingAccounts
            submitWhileSearching: true
            text: panel.screenState.searchText
            onEdited: value => panel.screenState.searchText = value
            onSearchRequested: panel.screenState.search()
            onClearRequested: panel.screenState.clearSearch()
            Layout.fillWidth: true
        }
        ProgressBar {
            visible: panel.screenState.loadingAccounts
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: panel.screenState.accountsError
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            visible: panel.screenState.accountsError.length > 0
            text: "Réessayer"
            variant: ZorvaneButton.Outlined
            onClicked: panel.screenState.reloadAccounts()
        }
        Label {
            visible: panel.screenState.noAccounts
            text: "Aucun compte ne correspond à cette recherche."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ListView {
            id: list
            objectName: "root-tier-account-list"
            visible: count > 0
            clip: true
            model: panel.screenState.accountRows
            implicitHeight: Math.min(contentHeight, 460)
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            // Its press and hover shade is its own rectangle.
            delegate: ZorvaneTile {
                id: row
                required property var modelData
                required property int index
                objectName: "tier-account-" + modelData.accountId
                width: ListView.view.width
                enabled: !panel.busyFlow
                padding: 10
                text: [row.modelData.title, row.modelData.tierLine].concat(row.modelData.pending ? ["Demande en attente"] : []).join(", ")
                onClicked: panel.screenState.openProposal(modelData.accountId)
                background: Rectangle {
                    radius: 10
                    color: row.modelData.selected ? ZorvaneTheme.palette.primaryContainer : "transparent"
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                                       ZorvaneTheme.palette.textPrimary.b,
                                       row.down ? 0.10 : row.hovered || row.visualFocus ? 0.05 : 0)
                    }
                    Rectangle {
                        visible: row.index > 0
                        width: parent.width
                        height: 1
                        color: ZorvaneTheme.palette.border
                    }
                }
                contentItem: RowLayout {
                    spacing: 12
                    ZorvaneIcon {
                        name: row.modelData.selected ? "check_circle" : "account_balance_wallet"
                        color: ZorvaneTheme.palette.primary
                        size: 22
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                        }
                        Repeater {
                            model: row.modelData.lines
                            delegate: Label {
                                required property string modelData
                                text: modelData
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: ZorvaneTheme.palette.textSecondary
                                wrapMode: Text.WrapAnywhere
                                Layout.fillWidth: true
                            }
                        }
                        Label {
                            text: row.modelData.tierLine
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: row.modelData.pending
                            text: "Demande en attente"
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.bold: true
                            color: ZorvaneTheme.palette.warning
                        }
                    }
                }
            }
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Label {
                objectName: "tier-account-count"
                text: panel.screenState.countText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                text: "Charger plus de comptes"
                variant: ZorvaneButton.Outlined
                enabled: !panel.screenState.loadingAccounts && panel.screenState.hasMore
                onClicked: panel.screenState.loadMore()
            }
        }
    }
}
