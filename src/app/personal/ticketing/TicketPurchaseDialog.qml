import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Ticketing

// The buyer's choice before the purchase quote: the category, the quantity
// (none for a subscription), the personal account paying, and the sale
// terms to accept again after every change.
TicketFlowDialog {
    id: root
    objectName: "ticket-purchase-dialog"
    property TicketPurchaseState form: null

    preferredWidth: 500
    wanted: form !== null && form.open
    title: form ? form.title : ""
    onDismissed: if (form) form.cancel()

    contentItem: ScrollView {
        implicitHeight: Math.min(body.implicitHeight, 560)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: root.availableWidth
            spacing: 12
            Label {
                visible: root.form !== null && !root.form.sessionCurrent
                text: "Rouvrez la billetterie depuis votre session."
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: root.form !== null && root.form.sessionCurrent
                spacing: 12
                Layout.fillWidth: true
                Label {
                    text: root.form ? root.form.eventTitle : ""
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.form !== null && root.form.categoryChoices.length === 0
                    text: "Aucune place disponible."
                    color: ZorvaneTheme.palette.danger
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "ticket-purchase-category"
                    label: "Catégorie de billet"
                    model: root.form ? root.form.categoryChoices : []
                    currentIndex: root.form ? root.form.categoryIndex : -1
                    onActivated: (index) => root.form.categoryIndex = index
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "ticket-purchase-quantity"
                    visible: root.form !== null && !root.form.subscription
                    label: "Quantité (10 maximum)"
                    model: root.form ? root.form.quantityChoices : []
                    currentIndex: root.form && root.form.quantityChoices.length > 0 ? root.form.quantity - 1 : -1
                    onActivated: (index) => root.form.quantity = index + 1
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "ticket-purchase-account"
                    label: "Compte source Money personnel"
                    model: root.form ? root.form.accountChoices : []
                    currentIndex: root.form ? root.form.accountIndex : -1
                    onActivated: (index) => root.form.accountIndex = index
                    Layout.fillWidth: true
                }
                Label {
                    text: root.form ? root.form.termsText : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: "Frais Zorvane : 0. Le devis indiquera le montant exact avant toute confirmation. La disponibilité est vérifiée par le serveur au paiement."
                    font.pixelSize: 13
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZorvaneCheckBox {
                    objectName: "ticket-purchase-terms"
                    text: "J’ai lu et j’accepte les conditions de vente de cet événement."
                    checked: root.form ? root.form.accepted : false
                    onToggled: root.form.accepted = checked
                    Layout.fillWidth: true
                }
            }
            // The refusal of this choice, told beside the button that
            // sends it again.
            OperationStatusBanner {
                id: refusal
                objectName: "ticket-purchase-refusal"
                readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                    target: refusal
                    shown: refusal.visible
                }
                visible: root.form !== null && root.form.refusalText.length > 0
                title: "Achat refusé"
                message: root.form ? root.form.refusalText : ""
                tone: OperationFeedbackTone.Error
                retryable: false
                Layout.fillWidth: true
            }
            Flow {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "ticket-purchase-submit"
                    visible: root.form !== null && root.form.sessionCurrent
                    text: "Voir le devis d’achat"
                    enabled: root.form !== null && root.form.canConfirm
                    onClicked: root.form.submit()
                }
                ZorvaneButton {
                    text: "Annuler"
                    variant: ZorvaneButton.Text
                    onClicked: root.form.cancel()
                }
            }
        }
    }
}
