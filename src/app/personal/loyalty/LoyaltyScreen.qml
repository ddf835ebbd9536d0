import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Loyalty

// "Fidélité": the points balance and tier, the rewards' state, the last
// reward requests and the history of point movements.
FocusedFlowScaffold {
    id: root
    objectName: "loyalty-screen"
    readonly property LoyaltyScreenState screenState: LoyaltyScreenState {}
    readonly property LoyaltyScreenState s: screenState

    title: "Fidélité"
    actions: [
        ZorvaneToolButton {
            objectName: "loyalty-refresh"
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser la fidélité"
            Accessible.name: "Actualiser la fidélité"
            onClicked: root.s.refresh()
        }
    ]

    Flickable {
        id: flick
        visible: root.s.signedIn
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}
        onDragEnded: if (contentY < -60) root.s.refresh()

        ColumnLayout {
            id: column
            x: 16
            y: 12
            width: flick.width - 32
            spacing: 10

            Rectangle {
                radius: 16
                color: ZorvaneTheme.palette.surface
                border.color: ZorvaneTheme.palette.border
                implicitHeight: card.implicitHeight + 28
                Layout.fillWidth: true
                ColumnLayout {
                    id: card
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 6
                    ProgressBar {
                        visible: !root.s.hasBalance && root.s.summaryLoading
                        indeterminate: true
                        Accessible.name: "Chargement du solde de points"
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        visible: !root.s.hasBalance && !root.s.summaryLoading
                        text: "Réessayer le solde de points"
                        variant: ZorvaneButton.Outlined
                        onClicked: root.s.loadSummary()
                    }
                    Label { visible: root.s.hasBalance; text: "Points disponibles"; color: ZorvaneTheme.palette.textSecondary }
                    Label { objectName: "loyalty-points"; visible: root.s.hasBalance; textFormat: Text.PlainText; text: root.s.pointsText; font.pixelSize: 32; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                    Label { visible: text.length > 0; textFormat: Text.PlainText; text: root.s.tierLine; color: ZorvaneTheme.palette.primary; font.bold: true }
                    Label { visible: text.length > 0; textFormat: Text.PlainText; text: root.s.lifetimeLine; color: ZorvaneTheme.palette.textSecondary }
                    ProgressBar {
                        visible: root.s.progress >= 0
                        from: 0
                        to: 1
                        value: Math.max(0, root.s.progress)
                        Accessible.name: root.s.progressLabel
                        Layout.fillWidth: true
                    }
                    Label { visible: text.length > 0; textFormat: Text.PlainText; text: root.s.remainingLine; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                }
            }

            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                ZorvaneIcon { name: "redeem"; color: ZorvaneTheme.palette.primary }
                ColumnLayout {
                    spacing: 1
                    Layout.fillWidth: true
                    Label { text: "Récompenses"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                    Label { textFormat: Text.PlainText; text: root.s.rewardsLine; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                }
            }
            ColumnLayout {
                id: requests
                property bool expanded: false
                visible: root.s.rewards.length > 0
                spacing: 4
                Layout.fillWidth: true
                ZorvaneButton {
                    text: "Dernières demandes de récompense"
                    iconName: requests.expanded ? "expand_less" : "expand_more"
                    variant: ZorvaneButton.Text
                    onClicked: requests.expanded = !requests.expanded
                }
                Repeater {
                    model: requests.expanded ? root.s.rewards : []
                    delegate: ColumnLayout {
                        required property var modelData
                        spacing: 1
                        Layout.fillWidth: true
                        Label { textFormat: Text.PlainText; text: modelData.title; color: ZorvaneTheme.palette.textPrimary }
                        Label { textFormat: Text.PlainText; text: modelData.subtitle; color: ZorvaneTheme.palette.textSecondary }
                    }
                }
            }
            Label { visible: text.length > 0; textFormat: Text.PlainText; text: root.s.rewardsUnavailableText; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true }

            Label { text: "Mouvements de points"; font.pixelSize: 18; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.topMargin: 8 }
            RowLayout {
                spacing: 6
                Layout.fillWidth: true
                ZorvaneIconButton { iconName: "search"; toolTipText: "Rechercher dans les mouvements"; onClicked: root.s.applySearch(root.s.searchField) }
                ZorvaneTextField {
                    objectName: "loyalty-search"
                    label: "Description ou référence"
                    maximumLength: 80
                    text: root.s.searchField
                    onTextEdited: root.s.searchField = text
                    onAccepted: root.s.applySearch(text)
                    Layout.fillWidth: true
                }
                ZorvaneIconButton { visible: root.s.searchField.length > 0; iconName: "close"; toolTipText: "Effacer la recherche"; onClicked: root.s.clearSearch() }
            }
            ZorvaneSectionTabs {
                objectName: "loyalty-types"
                values: ["", "earn", "redeem", "expire", "adjust"]
                selected: root.s.typeFilter
                labelOf: (v) => v === "" ? "Tous" : v === "earn" ? "Attribution" : v === "redeem" ? "Échange" : v === "expire" ? "Expiration" : "Ajustement"
                keyOf: (v) => "loyalty-type-" + (v === "" ? "all" : v)
                onTabSelected: (v) => root.s.selectType(v)
                Layout.fillWidth: true
            }
            Label { visible: text.length > 0; textFormat: Text.PlainText; text: root.s.emptyText; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true }
            Repeater {
                model: root.s.movements
                delegate: RowLayout {
                    id: movement
                    required property var modelData
                    spacing: 10
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 1
                        Layout.fillWidth: true
                        Label { textFormat: Text.PlainText; text: movement.modelData.title; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                        Label { visible: text.length > 0; textFormat: Text.PlainText; text: movement.modelData.subtitle; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                    }
                    Label { textFormat: Text.PlainText; text: movement.modelData.points; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                }
            }
            ProgressBar {
                visible: root.s.historyLoading
                indeterminate: true
                Accessible.name: "Chargement des mouvements de points"
                Layout.fillWidth: true
            }
            ZorvaneButton {
                visible: !root.s.historyLoading && root.s.historyFailed
                text: "Réessayer les mouvements"
                variant: ZorvaneButton.Outlined
                onClicked: root.s.retryHistory()
            }
            ZorvaneButton {
                objectName: "loyalty-more"
                visible: !root.s.historyLoading && !root.s.historyFailed && root.s.hasCursor
                text: "Afficher les mouvements suivants"
                variant: ZorvaneButton.Outlined
                onClicked: root.s.loadMore()
            }
        }
    }
}
