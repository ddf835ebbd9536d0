import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Cash

// The customer's withdrawal tickets (or those sent to relatives), filtered
// by status, twenty at a time.
ZorvaneSliverScaffold {
    id: root
    objectName: "withdrawal-tickets-screen"
    property bool beneficiaryMode: false
    readonly property WithdrawalTicketsScreenState screenState: WithdrawalTicketsScreenState {
        beneficiaryMode: root.beneficiaryMode
    }
    // A ticket opened from here: its page may have changed it.
    property bool reloadOnReturn: false

    title: screenState.title
    refreshEnabled: true
    refreshing: screenState.loading
    onRefreshRequested: screenState.reload()
    onVisibleChanged: {
        if (visible && reloadOnReturn) {
            reloadOnReturn = false
            screenState.reload()
        }
    }

    ColumnLayout {
        width: Math.min(parent.width - 48, 1280)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }

        Label {
            text: "Retrouvez vos codes, leur statut et les fonds réservés. Consulter cette liste ne crée aucun ticket."
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Label { text: "Afficher les tickets"; color: ZorvaneTheme.palette.textSecondary }
            ZorvaneComboBox {
                objectName: "withdrawal-tickets-filter"
                textRole: "text"
                valueRole: "value"
                model: root.screenState.filters
                currentIndex: indexOfValue(root.screenState.filter)
                Layout.fillWidth: true
                onActivated: (index) => root.screenState.filter = valueAt(index)
            }
        }

        OperationStatusBanner {
            objectName: "withdrawal-tickets-error"
            visible: root.screenState.errorText.length > 0
            title: "Historique indisponible"
            message: root.screenState.errorText
            tone: OperationFeedbackTone.Error
            Layout.fillWidth: true
        }
        ZorvaneButton {
            variant: ZorvaneButton.Text
            visible: root.screenState.errorText.length > 0
            text: "Réessayer"
            iconName: "refresh"
            onClicked: root.screenState.retry()
        }

        BusyIndicator {
            visible: root.screenState.loading && root.screenState.tickets.length === 0
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }

        OperationStatusBanner {
            visible: root.screenState.showEmpty
            title: "Aucun ticket dans cette catégorie"
            message: "Vos tickets apparaîtront ici après confirmation d’un devis."
            tone: OperationFeedbackTone.Info
            Layout.fillWidth: true
        }

        Repeater {
            model: root.screenState.tickets
            delegate: ZorvaneItemDelegate {
                id: card
                required property var modelData
                objectName: "withdrawal-ticket-" + modelData.ticketId
                Layout.fillWidth: true
                padding: 16
                background: Rectangle {
                    radius: 16
                    color: card.hovered ? ZorvaneTheme.palette.surfaceAlt : ZorvaneTheme.palette.surface
                    border.color: ZorvaneTheme.palette.border
                }
                contentItem: ColumnLayout {
                    spacing: 6
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        Label {
                            id: amount
                            textFormat: Text.PlainText
                            text: card.modelData.amount
                            font.pixelSize: 20
                            font.weight: Font.Black
                            color: ZorvaneTheme.palette.textPrimary
                        }
                        Item { height: 1; width: Math.max(0, parent.width - amount.width - status.width - 16) }
                        Label {
                            id: status
                            textFormat: Text.PlainText
                            text: card.modelData.status
                            font.bold: true
                            color: ZorvaneTheme.palette.primary
                        }
                    }
                    Label {
                        visible: card.modelData.beneficiary.length > 0
                        textFormat: Text.PlainText
                        text: card.modelData.beneficiary
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: card.modelData.code
                        font.family: "monospace"
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Label { textFormat: Text.PlainText; text: card.modelData.created; color: ZorvaneTheme.palette.textSecondary }
                    RowLayout {
                        Label { text: "Consulter le ticket"; color: ZorvaneTheme.palette.primary; Layout.fillWidth: true }
                        ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.primary }
                    }
                }
                onClicked: {
                    root.reloadOnReturn = true
                    WidgetNavigator.push(root.screenState.ticketRoute(modelData.ticketId))
                }
            }
        }

        Label {
            visible: root.screenState.countLine.length > 0
            textFormat: Text.PlainText
            text: root.screenState.countLine
            color: ZorvaneTheme.palette.textSecondary
        }

        ZorvaneButton {
            objectName: "withdrawal-tickets-more"
            variant: ZorvaneButton.Outlined
            visible: root.screenState.canLoadMore
            enabled: !root.screenState.loading
            text: root.screenState.loading ? "Chargement…" : "Charger la suite"
            Layout.fillWidth: true
            onClicked: root.screenState.loadMore()
        }

        ZorvaneButton {
            objectName: "withdrawal-tickets-new"
            variant: ZorvaneButton.Outlined
            text: "Préparer un retrait"
            iconName: "add"
            Layout.fillWidth: true
            onClicked: WidgetNavigator.push(root.screenState.withdrawRoute)
        }

        Item { implicitHeight: 24 }
    }
}
