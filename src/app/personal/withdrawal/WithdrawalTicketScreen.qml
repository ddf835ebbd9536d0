import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Cash

// One withdrawal ticket: its card, its refresh, and its cancellation while
// the service allows it.
ZorvaneSliverScaffold {
    id: root
    objectName: "withdrawal-ticket-screen"
    property string ticketId: ""
    readonly property WithdrawalTicketScreenState screenState: WithdrawalTicketScreenState {
        ticketId: root.ticketId
        onCancelConfirmationRequested: (text) => { confirmDialog.text = text; confirmDialog.open() }
    }

    title: "Suivi du retrait"
    // The page is not left while a cancellation runs.
    leading: HeaderBackButton {
        objectName: "withdrawal-ticket-back"
        enabled: !root.screenState.cancelling
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    refreshEnabled: true
    refreshing: screenState.loading
    onRefreshRequested: screenState.reload()

    Dialog {
        id: confirmDialog
        // Named by its title; takes the keyboard and gives it back once closed.
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: confirmDialog; name: confirmDialog.title }
        focus: true
        objectName: "withdrawal-cancel-dialog"
        property string text: ""
        property bool answered: false
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 20
        width: Math.min(parent ? parent.width - 48 : 400, 460)
        title: "Annuler et libérer les fonds ?"
        background: Rectangle {
            radius: 16
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
        header: Label {
            textFormat: Text.PlainText
            text: confirmDialog.title
            padding: 20
            bottomPadding: 0
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
        }
        onAboutToShow: answered = false
        onClosed: if (!answered) root.screenState.continueCancel(false)
        contentItem: Label {
            textFormat: Text.PlainText
            text: confirmDialog.text
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
        }
        footer: Flow {
            padding: 16
            spacing: 8
            layoutDirection: Qt.RightToLeft
            ZorvaneButton {
                objectName: "withdrawal-cancel-continue"
                variant: ZorvaneButton.Filled
                text: "Continuer l’annulation"
                onClicked: { confirmDialog.answered = true; confirmDialog.close(); root.screenState.continueCancel(true) }
            }
            ZorvaneButton {
                variant: ZorvaneButton.Text
                text: "Conserver le ticket"
                onClicked: { confirmDialog.answered = true; confirmDialog.close(); root.screenState.continueCancel(false) }
            }
        }
    }

    ColumnLayout {
        width: Math.min(parent.width - 48, 1280)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }

        OperationStatusBanner {
            objectName: "withdrawal-ticket-error"
            visible: root.screenState.errorText.length > 0
            title: "Statut à vérifier"
            message: root.screenState.errorText
            tone: OperationFeedbackTone.Error
            Layout.fillWidth: true
        }
        ZorvaneButton {
            variant: ZorvaneButton.Text
            visible: root.screenState.errorText.length > 0
            enabled: !root.screenState.cancelling
            text: "Actualiser le statut"
            iconName: "refresh"
            onClicked: root.screenState.reload()
        }

        OperationStatusBanner {
            visible: root.screenState.pinMissing
            title: "PIN requis"
            message: "Définissez votre PIN avant de confirmer un retrait."
            tone: OperationFeedbackTone.Warning
            Layout.fillWidth: true
        }
        ZorvaneButton {
            variant: ZorvaneButton.Outlined
            visible: root.screenState.pinMissing
            text: "Configurer"
            onClicked: { root.screenState.dismissPinMissing(); WidgetNavigator.push("/change-pin") }
        }

        BusyIndicator {
            visible: root.screenState.loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }

        ColumnLayout {
            visible: !root.screenState.loading && root.screenState.hasTicket
            spacing: 14
            Layout.fillWidth: true

            WithdrawalTicketCard {
                ticket: root.screenState.ticket
                current: root.screenState.ticketCurrent
                Layout.fillWidth: true
            }

            OperationPrimaryButton {
                objectName: "withdrawal-ticket-cancel"
                visible: root.screenState.ticket.canCancel
                label: "Annuler et libérer les fonds"
                busyLabel: "Annulation…"
                iconName: "close"
                busy: root.screenState.cancelling
                enabled: !root.screenState.cancelling
                danger: true
                Layout.fillWidth: true
                onClicked: root.screenState.requestCancel()
            }
            Label {
                visible: root.screenState.ticket.canCancel
                text: "La libération est confirmée par le serveur. Un ticket déjà payé ne peut pas être remboursé."
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "withdrawal-ticket-refresh"
                variant: ZorvaneButton.Outlined
                enabled: !root.screenState.cancelling
                text: "Actualiser le statut"
                iconName: "refresh"
                Layout.fillWidth: true
                onClicked: root.screenState.reload()
            }
        }

        Item { implicitHeight: 24 }
    }
}
