import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Merchant

// The sheets of the API keys page: a new key, the webhook, the revocation's
// confirmation, and the secret shown once.
Item {
    id: root
    property MerchantApiKeysScreenState screenState

    ZorvaneDialogSheet {
        objectName: "merchant-api-create-sheet"
        parent: Overlay.overlay
        title: "Nouvelle cle API"
        shown: root.screenState.createOpen
        onDismissed: root.screenState.cancelCreate()
        ZorvaneTextField {
            objectName: "merchant-api-create-name"
            label: "Nom"
            text: root.screenState.createName
            onTextEdited: root.screenState.createName = text
            Layout.fillWidth: true
        }
        ZorvaneSectionTabs {
            objectName: "merchant-api-create-environment"
            values: ["test", "live"]
            selected: root.screenState.createEnvironment
            labelOf: (v) => v === "live" ? "Live" : "Test"
            keyOf: (v) => "merchant-api-environment-" + v
            onTabSelected: (v) => root.screenState.createEnvironment = v
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            objectName: "merchant-api-create-expiry"
            label: "Expiration"
            placeholderText: "YYYY-MM-DD HH:mm:ss"
            text: root.screenState.createExpiry
            onTextEdited: root.screenState.createExpiry = text
            Layout.fillWidth: true
        }
        Label {
            text: "Scopes"
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.scopeChoices
                delegate: ZorvaneButton {
                    required property var modelData
                    objectName: "merchant-api-scope-" + modelData.scope
                    text: modelData.label
                    iconName: modelData.selected ? "check" : modelData.icon
                    variant: modelData.selected ? ZorvaneButton.Tonal : ZorvaneButton.Outlined
                    Accessible.checkable: true
                    Accessible.checked: modelData.selected
                    onClicked: root.screenState.toggleScope(modelData.scope)
                }
            }
        }
        ZorvaneButton {
            objectName: "merchant-api-create-confirm"
            text: "Creer la cle"
            enabled: root.screenState.canCreate
            onClicked: root.screenState.confirmCreate()
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "merchant-api-create-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            onClicked: root.screenState.cancelCreate()
            Layout.fillWidth: true
        }
    }

    ZorvaneDialogSheet {
        objectName: "merchant-api-webhook-sheet"
        parent: Overlay.overlay
        title: "Webhook paiement"
        shown: root.screenState.webhookOpen
        onShownChanged: if (shown) webhookSecret.text = ""
        onDismissed: root.screenState.cancelWebhook()
        ZorvaneTextField {
            objectName: "merchant-api-webhook-url"
            label: "URL webhook"
            placeholderText: "https://boutique.example.cd/zorvane/webhook"
            inputMethodHints: Qt.ImhUrlCharactersOnly
            text: root.screenState.webhookUrlInput
            onTextEdited: root.screenState.webhookUrlInput = text
            Layout.fillWidth: true
        }
        ZorvaneSecretField {
            id: webhookSecret
            objectName: "merchant-api-webhook-secret"
            label: "Secret"
            placeholderText: "Optionnel"
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "merchant-api-webhook-save"
            text: "Enregistrer"
            onClicked: {
                const typed = webhookSecret.text
                webhookSecret.text = ""
                root.screenState.confirmWebhook(typed)
            }
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "merchant-api-webhook-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            onClicked: {
                webhookSecret.text = ""
                root.screenState.cancelWebhook()
            }
            Layout.fillWidth: true
        }
    }

    ZorvaneDialogSheet {
        objectName: "merchant-api-revoke-dialog"
        parent: Overlay.overlay
        title: "Revoquer la cle"
        shown: root.screenState.revokeOpen
        onDismissed: root.screenState.cancelRevoke()
        Label {
            text: root.screenState.revokeName
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            layoutDirection: Qt.RightToLeft
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "merchant-api-revoke-confirm"
                text: "Revoquer"
                danger: true
                onClicked: root.screenState.confirmRevoke()
            }
            ZorvaneButton {
                text: "Annuler"
                variant: ZorvaneButton.Text
                onClicked: root.screenState.cancelRevoke()
            }
        }
    }

    ZorvaneDialogSheet {
        objectName: "merchant-api-secret-sheet"
        parent: Overlay.overlay
        title: root.screenState.secretTitle
        shown: root.screenState.secretOpen
        onDismissed: root.screenState.closeSecret()
        OperationStatusBanner {
            title: "Secret affiche une seule fois"
            message: root.screenState.secretMessage
            tone: OperationFeedbackTone.Warning
            Layout.fillWidth: true
        }
        Rectangle {
            color: ZorvaneTheme.palette.appBackground
            border.color: ZorvaneTheme.palette.border
            radius: 10
            implicitHeight: secretText.implicitHeight + 20
            Layout.fillWidth: true
            ZorvaneSecretText {
                id: secretText
                objectName: "merchant-api-secret"
                anchors.fill: parent
                anchors.margins: 10
                caption: "Secret de la clé API"
                text: root.screenState.secret
                font.pixelSize: 13
                font.bold: false
                onCopyRequested: root.screenState.copySecret()
            }
        }
        ZorvaneButton {
            objectName: "merchant-api-secret-copy"
            text: "Copier"
            iconName: "content_copy"
            onClicked: root.screenState.copySecret()
            Layout.fillWidth: true
        }
        // Closing without copying: the secret is gone with the sheet.
        ZorvaneButton {
            objectName: "merchant-api-secret-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.screenState.closeSecret()
            Layout.fillWidth: true
        }
    }
}
