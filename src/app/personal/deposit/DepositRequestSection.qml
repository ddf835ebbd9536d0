import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit

// The deposit request: scan the desk's QR, choose the currency and an
// expected amount, send; then the created request's status.
ColumnLayout {
    id: root
    required property DepositScreenState screenState
    spacing: 12

    ZorvaneButton {
        objectName: "deposit-scan-point"
        variant: ZorvaneButton.Tonal
        visible: !root.screenState.hasRequest
        enabled: !root.screenState.busy
        iconName: "qr_code_scanner"
        text: "Scanner le QR du point de dépôt"
        Layout.fillWidth: true
        onClicked: root.screenState.scanPoint()
    }

    OperationSectionCard {
        objectName: "deposit-form"
        visible: !root.screenState.hasRequest && root.screenState.showsForm
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 10
            Label {
                objectName: "deposit-point-label"
                visible: root.screenState.hasPoint
                textFormat: Text.PlainText
                text: root.screenState.pointLabel
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.hasPoint && root.screenState.publishedAccountNumber !== ""
                textFormat: Text.PlainText
                text: "Compte à créditer : " + root.screenState.publishedAccountNumber
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label { text: "Devise"; color: ZorvaneTheme.palette.textSecondary }
            RowLayout {
                spacing: 8
                Repeater {
                    model: ["USD", "CDF"]
                    delegate: ZorvaneButton {
                        required property string modelData
                        objectName: "deposit-currency-" + modelData
                        variant: (root.screenState.currency === modelData) ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                        text: modelData
                        enabled: !root.screenState.busy
                        onClicked: root.screenState.chooseCurrency(modelData)
                    }
                }
            }
            ZorvaneTextField {
                objectName: "deposit-amount"
                visible: root.screenState.hasPoint
                enabled: !root.screenState.busy
                placeholderText: "Montant prévu (facultatif)"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.screenState.amountText
                Layout.fillWidth: true
                onTextEdited: root.screenState.amountText = text
            }
            Label {
                objectName: "deposit-amount-error"
                visible: root.screenState.hasPoint && root.screenState.amountError !== ""
                textFormat: Text.PlainText
                text: root.screenState.amountError
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.hasPoint
                text: "Le guichetier vérifiera la demande et complétera le dossier après réception des espèces."
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            OperationPrimaryButton {
                objectName: "deposit-send"
                visible: root.screenState.hasPoint
                enabled: !root.screenState.busy
                busy: root.screenState.submitting
                label: "Envoyer la demande de dépôt"
                busyLabel: "Envoi…"
                Layout.fillWidth: true
                onClicked: root.screenState.submitRequest()
            }
        }
    }

    OperationStatusBanner {
        objectName: "deposit-request-status"
        visible: root.screenState.hasRequest
        tone: OperationFeedbackTone.Info
        title: root.screenState.requestStatusLabel
        message: root.screenState.requestStatusText
        Layout.fillWidth: true
    }
    Label {
        visible: root.screenState.hasRequest && root.screenState.hasPoint
        textFormat: Text.PlainText
        text: root.screenState.pointLabel
              + (root.screenState.publishedAccountNumber !== "" ? "\nCompte : " + root.screenState.publishedAccountNumber : "")
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "deposit-new-request"
        variant: ZorvaneButton.Text
        visible: root.screenState.hasRequest
        enabled: !root.screenState.busy
        text: "Préparer un autre dépôt"
        onClicked: root.screenState.clearRequest()
    }

    OperationStatusBanner {
        objectName: "deposit-request-error"
        visible: root.screenState.requestError !== ""
        tone: OperationFeedbackTone.Error
        title: "Demande à vérifier"
        message: root.screenState.requestError
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "deposit-my-requests"
        variant: ZorvaneButton.Text
        enabled: !root.screenState.busy
        text: "Mes demandes de dépôt"
        onClicked: root.screenState.showRequests()
    }
}
