import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Family

// A member's request for funds: amount, category, his receiving account
// and the reason, fixed to the household's month.
FamilyDialog {
    id: root
    objectName: "family-request-dialog"
    property FamilyRequestState form: null
    readonly property bool live: form !== null && form.current

    wanted: form !== null && form.open
    title: form ? form.title : ""
    width: Math.min(500, (parent ? parent.width : 500) - 24)
    onDismissed: if (form) form.close()

    contentItem: ZorvaneDialogScroll {
        implicitHeight: Math.min(body.implicitHeight, 520)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 12

            Label {
                visible: !root.live
                text: "Rouvrez le foyer depuis le compte actif."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "family-request-amount"
                visible: root.live
                label: "Montant demandé"
                amount: true
                suffixText: root.form ? root.form.currency : ""
                errorText: root.form ? root.form.amountError : ""
                text: root.form ? root.form.amountText : ""
                onTextEdited: root.form.amountText = text
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "family-request-category"
                visible: root.live
                label: "Catégorie"
                textRole: "label"
                valueRole: "key"
                model: root.form ? root.form.categories : []
                currentIndex: root.form ? root.form.categoryIndex : -1
                onActivated: (index) => root.form.chooseCategory(index)
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "family-request-destination"
                visible: root.live
                label: "Mon compte Money destinataire, fixé pour cette demande"
                textRole: "label"
                valueRole: "accountId"
                model: root.form ? root.form.destinations : []
                currentIndex: root.form ? root.form.destinationIndex : -1
                onActivated: (index) => root.form.chooseDestination(index)
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "family-request-reason"
                visible: root.live
                label: "Motif de la demande"
                maximumLength: 500
                errorText: root.form ? root.form.reasonError : ""
                text: root.form ? root.form.reason : ""
                onTextEdited: root.form.reason = text
                Layout.fillWidth: true
            }
            Label {
                visible: root.live
                text: root.form ? root.form.periodText : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            // The service refused the last try: told once, under the form
            // it kept.
            OperationStatusBanner {
                objectName: "family-request-refusal"
                visible: root.live && root.form.refusalText.length > 0
                title: root.form ? root.form.refusalTitle : ""
                message: root.form ? root.form.refusalText : ""
                tone: OperationFeedbackTone.Error
                retryable: false
                Layout.fillWidth: true
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            objectName: "family-request-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            onClicked: root.form.close()
        }
        ZorvaneButton {
            objectName: "family-request-submit"
            text: "Vérifier ma demande"
            variant: ZorvaneButton.Filled
            enabled: root.live
            onClicked: root.form.submit()
        }
    }
}
