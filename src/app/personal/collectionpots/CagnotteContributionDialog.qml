import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Cagnottes

// "Participer à la cagnotte": the amount, the personal account it is taken
// from and the pot's terms to accept before the PIN.
CagnotteFlowDialog {
    id: root
    objectName: "cagnotte-contribution-dialog"
    property CagnotteContributionState form: null

    wanted: form !== null && form.open
    title: form ? form.title : ""
    onDismissed: if (form) form.cancel()

    contentItem: ZorvaneDialogScroll {
        implicitHeight: Math.min(body.implicitHeight, 560)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 12

            Label {
                visible: root.form !== null && !root.form.sessionCurrent
                text: "Rouvrez cette cagnotte depuis votre espace."
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: root.form !== null && root.form.sessionCurrent
                spacing: 12
                Layout.fillWidth: true
                Label {
                    text: root.form ? root.form.potTitle : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 17
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: root.form ? root.form.beneficiaryText : ""
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "cagnotte-contribution-amount"
                    label: "Votre participation"
                    amount: true
                    suffixText: root.form ? root.form.currency : ""
                    text: root.form ? root.form.amountText : ""
                    errorText: root.form ? root.form.amountError : ""
                    onTextEdited: root.form.amountText = text
                    onAccepted: root.form.submit()
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "cagnotte-contribution-account"
                    label: "Compte Money personnel source"
                    model: root.form ? root.form.accountChoices : []
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: root.form ? indexOfValue(root.form.account) : -1
                    onActivated: (index) => root.form.account = valueAt(index)
                    Layout.fillWidth: true
                }
                Label {
                    text: "Frais Zorvane : 0"
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "cagnotte-contribution-total"
                    textFormat: Text.PlainText
                    text: root.form ? root.form.totalText : ""
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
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
                    text: "Votre participation peut dépasser l’objectif annoncé."
                    font.pixelSize: 13
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZorvaneCheckBox {
                    objectName: "cagnotte-contribution-terms"
                    text: "J’ai lu et j’accepte les conditions de cette cagnotte"
                    checked: root.form ? root.form.termsAccepted : false
                    onToggled: root.form.termsAccepted = checked
                    Layout.fillWidth: true
                }
            }
            // Right to left: the confirmation last, wrapping under a narrow window.
            Flow {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "cagnotte-contribution-confirm"
                    visible: root.form !== null && root.form.sessionCurrent
                    text: "Confirmer et saisir mon PIN"
                    enabled: root.form !== null && root.form.canConfirm
                    onClicked: root.form.submit()
                }
                ZorvaneButton {
                    objectName: "cagnotte-contribution-cancel"
                    text: "Annuler"
                    variant: ZorvaneButton.Text
                    onClicked: root.form.cancel()
                }
            }
        }
    }
}
