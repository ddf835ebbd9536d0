import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.BankDesk
import Zorvane.BankPartners

// The route /bank/tickets: the bank's cash tickets filtered by status, one
// card each; "Ouvrir le ticket" runs the desk's handling of that ticket.
ZorvaneSliverScaffold {
    id: root
    objectName: "bank-tickets-screen"
    readonly property BankTicketsScreenState screenState: BankTicketsScreenState {
        id: tickets
        pageCurrent: root.current
    }

    title: "Tickets banque"
    maxContentWidth: 960
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    actions: [
        ZorvaneToolButton {
            objectName: "bank-tickets-refresh"
            enabled: !tickets.loading
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: tickets.load()
        }
    ]
    refreshEnabled: true
    refreshing: tickets.loading
    onRefreshRequested: tickets.load()

    Component.onCompleted: Later.invoke(tickets, "load")

    BankTicketDialogs {
        processing: tickets.processing
        cancelCurrent: tickets.actorCurrent
        onCancelled: tickets.load()
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 960)
        x: (parent.width - width) / 2
        spacing: 12

        Item { implicitHeight: 4 }

        ZorvaneComboBox {
            objectName: "bank-tickets-filter"
            label: "Filtrer les tickets"
            model: tickets.filterOptions
            textRole: "label"
            valueRole: "value"
            currentIndex: tickets.filterIndex
            onActivated: index => tickets.chooseFilter(tickets.filterOptions[index].value)
            Layout.fillWidth: true
        }

        BankTicketOutcome {
            processing: tickets.processing
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            objectName: "bank-tickets-error"
            visible: tickets.errorText.length > 0
            tone: OperationFeedbackTone.Error
            title: "Erreur tickets"
            message: tickets.errorText
            retryable: true
            onRetry: tickets.load()
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "bank-tickets-loading"
            visible: tickets.showLoading
            tone: OperationFeedbackTone.Pending
            title: "Chargement"
            message: "Recuperation des tickets banque..."
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "bank-tickets-empty"
            visible: tickets.showEmpty
            tone: OperationFeedbackTone.Info
            title: "Aucun ticket"
            message: "Aucun ticket banque ne correspond au filtre."
            Layout.fillWidth: true
        }

        Repeater {
            model: tickets.cards
            delegate: BankPanel {
                id: card
                required property var modelData
                required property int index
                objectName: "bank-ticket-card-" + index
                readonly property color tone: ZorvaneTheme.palette[modelData.statusRole]
                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true
                    Rectangle {
                        width: 42; height: 42; radius: 10
                        color: Qt.rgba(card.tone.r, card.tone.g, card.tone.b, 0.14)
                        Layout.alignment: Qt.AlignTop
                        ZorvaneIcon { anchors.centerIn: parent; name: card.modelData.icon; color: card.tone }
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label { text: card.modelData.title; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                        Label { text: card.modelData.kind; textFormat: Text.PlainText; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                        Label {
                            visible: text.length > 0
                            text: card.modelData.createdAt
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: ZorvaneTheme.palette.textSecondary
                        }
                        Label {
                            visible: text.length > 0
                            text: card.modelData.creator
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: text.length > 0
                            text: card.modelData.reviewer
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.alignment: Qt.AlignTop
                        Label { text: card.modelData.amount; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.alignment: Qt.AlignRight }
                        Label { text: card.modelData.statusLabel; textFormat: Text.PlainText; font.pixelSize: 12; font.bold: true; color: card.tone; Layout.alignment: Qt.AlignRight }
                    }
                }
                Flow {
                    spacing: 6
                    Layout.fillWidth: true
                    BankTicketInfoChip { iconName: "account_balance"; text: card.modelData.branch; width: Math.min(implicitWidth, 220) }
                    BankTicketInfoChip { iconName: "payments"; text: card.modelData.fee; width: Math.min(implicitWidth, 160) }
                    BankTicketInfoChip {
                        visible: card.modelData.expiry.length > 0
                        iconName: "schedule"
                        text: card.modelData.expiry
                        width: Math.min(implicitWidth, 260)
                    }
                }
                ZorvaneButton {
                    objectName: "bank-ticket-open-" + card.index
                    variant: ZorvaneButton.Tonal
                    iconName: "open_in_new"
                    text: "Ouvrir le ticket"
                    enabled: !tickets.opening
                    onClicked: tickets.openTicket(card.modelData.index)
                    Layout.alignment: Qt.AlignRight
                }
            }
        }
        Item { implicitHeight: 24 }
    }
}
