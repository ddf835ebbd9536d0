import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Rentals
import Zorvane.Contacts

// The landlord's invitation of a tenant. A tap outside does not close it.
BookingDialog {
    id: root
    objectName: "rental-invitation-dialog"
    property RentalInvitationState form: null
    readonly property bool live: form !== null && form.current

    wanted: form !== null
    title: live ? "Inviter un locataire" : "Session modifiée"
    closePolicy: Popup.NoAutoClose
    onDismissed: if (form) form.close()

    contentItem: ScrollView {
        implicitHeight: Math.min(fields.implicitHeight, 520)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: fields
            width: parent.width
            spacing: 10
            visible: root.live
            Label {
                text: "Le locataire doit accepter avant le premier paiement. Il confirme chaque échéance avec son propre PIN."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "rental-invitation-error"
                visible: root.form !== null && root.form.errorText.length > 0
                title: "Invitation à vérifier"
                message: root.form ? root.form.errorText : ""
                tone: root.form ? root.form.errorTone : OperationFeedbackTone.Error
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "rental-invitation-tenant"
                text: root.form ? root.form.tenantText : ""
                iconName: "person_search"
                variant: ZorvaneButton.Outlined
                enabled: root.form !== null && root.form.editable
                onClicked: root.form.chooseTenant()
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "rental-invitation-account"
                label: "Compte Money bénéficiaire"
                model: root.form ? root.form.accounts : []
                currentIndex: root.form ? root.form.accountIndex : -1
                errorText: root.form ? root.form.accountError : ""
                enabled: root.form !== null && root.form.editable
                onActivated: (index) => root.form.accountIndex = index
                Layout.fillWidth: true
            }
            Label {
                visible: root.form !== null && root.form.noAccount
                text: "Un compte Money personnel actif est requis."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "rental-invitation-label"
                label: "Libellé du logement"
                maximumLength: 120
                text: root.form ? root.form.label : ""
                errorText: root.form ? root.form.labelError : ""
                enabled: root.form !== null && root.form.editable
                onTextEdited: root.form.label = text
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "rental-invitation-currency"
                label: "Devise"
                model: ["USD", "CDF"]
                currentIndex: root.form ? root.form.currencyIndex : 0
                enabled: root.form !== null && root.form.editable
                onActivated: (index) => root.form.currencyIndex = index
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "rental-invitation-rent"
                label: "Loyer mensuel"
                amount: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.form ? root.form.rent : ""
                errorText: root.form ? root.form.rentError : ""
                enabled: root.form !== null && root.form.editable
                onTextEdited: root.form.rent = text
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "rental-invitation-month"
                label: "Mois de début (AAAA-MM)"
                maximumLength: 7
                validator: RegularExpressionValidator { regularExpression: /[0-9-]*/ }
                text: root.form ? root.form.firstMonth : ""
                errorText: root.form ? root.form.monthError : ""
                enabled: root.form !== null && root.form.editable
                onTextEdited: root.form.firstMonth = text
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "rental-invitation-day"
                label: "Jour d’échéance (1 à 31)"
                maximumLength: 2
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                text: root.form ? root.form.dueDay : ""
                errorText: root.form ? root.form.dayError : ""
                enabled: root.form !== null && root.form.editable
                onTextEdited: root.form.dueDay = text
                Layout.fillWidth: true
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            objectName: "rental-invitation-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: root.form === null || !root.form.submitting
            onClicked: root.form.close()
        }
        ZorvaneButton {
            objectName: "rental-invitation-submit"
            visible: root.live
            text: root.form ? root.form.submitText : ""
            variant: ZorvaneButton.Filled
            enabled: root.form !== null && root.form.canSubmit
            onClicked: root.form.submit()
        }
    }

    ZorvaneContactPicker {
        id: tenantPicker
        objectName: "rental-tenant-picker"
        parent: Overlay.overlay
        pickerState: root.form ? root.form.picker : null
        PopupFollower { popup: tenantPicker; shown: root.form !== null && root.form.pickerOpen }
        onClosed: if (root.form && root.form.pickerOpen) root.form.closePicker()
    }
}
