import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.GroupFinance
import Zorvane.GiftCards

// One of the merchant's requests, cancellable while pending.
ZorvaneDialogSheet {
    id: root
    objectName: "gift-request-status-dialog"
    property GiftRequestStatusState status: null
    readonly property bool live: status !== null && status.current

    shown: status !== null && status.open
    title: status ? status.title : ""
    onDismissed: if (status) status.close()

    FinancialIntentBanner {
        visible: root.live
        Layout.fillWidth: true
    }
    Repeater {
        model: root.status ? root.status.lines : []
        delegate: Label {
            required property string modelData
            required property int index
            text: modelData
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.bold: index === 0 && root.live
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: root.status !== null && !root.status.busy
            onClicked: root.status.close()
        }
        ZorvaneButton {
            objectName: "gift-request-cancel"
            visible: root.status !== null && root.status.canCancel
            text: "Annuler ma demande"
            variant: ZorvaneButton.Outlined
            enabled: root.status !== null && !root.status.busy
            onClicked: root.status.cancel()
        }
    }
    // The cancellation's outcome, told once under its buttons.
    OperationStatusBanner {
        objectName: "gift-request-status-outcome"
        visible: root.live && root.status.outcome.shown
        title: root.status ? root.status.outcome.title : ""
        message: root.status ? root.status.outcome.text : ""
        tone: root.status ? root.status.outcome.tone : OperationFeedbackTone.Info
        retryable: false
        Layout.fillWidth: true
    }
}
