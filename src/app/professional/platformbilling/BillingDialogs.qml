import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Billing

// The billing page's dialogs: accepting a contract, a reason to cancel a
// contract or void an invoice, and root's creation form.
Item {
    id: root
    required property BillingScreenState screenState

    ZorvaneDialogSheet {
        objectName: "billing-consent-dialog"
        parent: Overlay.overlay
        shown: root.screenState.dialog === "consent"
        title: "Choisir le règlement"
        onDismissed: root.screenState.answerDialog(false)
        Label {
            text: root.screenState.dialog === "consent" ? root.screenState.dialogLines.join("\n") : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.2
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneSwitch {
            text: root.screenState.autoPay ? "Prélèvement automatique\nAutoriser les prochaines échéances sur ce compte."
                                           : "Prélèvement automatique\nJe règlerai chaque facture manuellement."
            checked: root.screenState.autoPay
            onToggled: root.screenState.autoPay = checked
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.screenState.answerDialog(false) }
            ZorvaneButton { text: "Continuer"; onClicked: root.screenState.answerDialog(true) }
        }
    }

    ZorvaneDialogSheet {
        objectName: "billing-reason-dialog"
        parent: Overlay.overlay
        shown: root.screenState.dialog === "cancel" || root.screenState.dialog === "void"
        title: root.screenState.dialog === "void" ? "Annuler la facture impayée" : "Résilier le contrat"
        onDismissed: root.screenState.answerDialog(false)
        ZorvaneTextArea {
            label: "Motif"
            helperText: "L’historique est conservé."
            maximumLines: 3
            maximumLength: 300
            text: root.screenState.reason
            onTextEdited: root.screenState.reason = text
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            ZorvaneButton { text: "Retour"; variant: ZorvaneButton.Text; onClicked: root.screenState.answerDialog(false) }
            ZorvaneButton {
                text: "Continuer"
                enabled: root.screenState.reason.trim().length > 0
                onClicked: root.screenState.answerDialog(true)
            }
        }
    }

    ZorvaneDialogSheet {
        objectName: "billing-create-dialog"
        parent: Overlay.overlay
        shown: root.screenState.dialog === "create"
        title: root.screenState.formSubscription ? "Proposer un abonnement" : "Créer une facture"
        onDismissed: root.screenState.answerDialog(false)
        Label {
            textFormat: Text.PlainText
            text: root.screenState.formSubscription ? "Le titulaire devra accepter ce contrat. Aucun prélèvement immédiat."
                                                    : "Une prestation possède une référence unique. Aucun débit avant son règlement."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            label: "Compte débiteur"
            model: root.screenState.formAccounts
            currentIndex: root.screenState.formAccount
            errorText: root.screenState.formErrors.account || ""
            onActivated: index => root.screenState.formAccount = index
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            label: "Service facturé"
            model: root.screenState.formServices
            currentIndex: root.screenState.formService
            onActivated: index => root.screenState.formService = index
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            label: "Libellé présenté au titulaire"
            maximumLength: 180
            text: root.screenState.formLabel
            errorText: root.screenState.formErrors.label || ""
            onTextEdited: root.screenState.formLabel = text
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            ZorvaneTextField {
                label: root.screenState.formSubscription ? "Montant mensuel" : "Montant total"
                amount: true
                text: root.screenState.formAmount
                errorText: root.screenState.formErrors.amount || ""
                onTextEdited: root.screenState.formAmount = text
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                label: "Devise"
                model: ["USD", "CDF"]
                currentIndex: root.screenState.formCurrency === "CDF" ? 1 : 0
                onActivated: index => root.screenState.formCurrency = index === 1 ? "CDF" : "USD"
                Layout.preferredWidth: 120
            }
        }
        ZorvaneTextField {
            label: root.screenState.formSubscription ? "Début en UTC" : "Échéance en UTC"
            helperText: "AAAA-MM-JJ HH:MM:SS"
            text: root.screenState.formDate
            errorText: root.screenState.formErrors.date || ""
            onTextEdited: root.screenState.formDate = text
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            visible: !root.screenState.formSubscription
            label: "Référence unique de la prestation"
            maximumLength: 160
            text: root.screenState.formReference
            errorText: root.screenState.formErrors.reference || ""
            onTextEdited: root.screenState.formReference = text
            Layout.fillWidth: true
        }
        Label {
            text: "Un tarif à zéro reste gratuit. Le compte de recettes du service doit être affecté avant toute facturation payante."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.screenState.answerDialog(false) }
            ZorvaneButton { text: "Vérifier"; onClicked: root.screenState.answerDialog(true) }
        }
    }
}
