import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Contacts
import Zorvane.Rentals
import Zorvane.Reservations
import Zorvane.Trust

// The provider's proposal of a reservation. A tap outside does not close it.
BookingDialog {
    id: root
    objectName: "reservation-form-dialog"
    property ReservationFormState form: null
    readonly property bool live: form !== null && form.current

    wanted: form !== null
    title: live ? "Proposer une réservation" : "Session modifiée"
    closePolicy: Popup.NoAutoClose
    onDismissed: if (form) form.close()

    contentItem: ScrollView {
        implicitHeight: Math.min(fields.implicitHeight, 540)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: fields
            width: parent.width
            spacing: 10
            visible: root.live
            ZorvaneButton {
                objectName: "reservation-form-customer"
                text: root.form ? root.form.customerText : ""
                iconName: "person_search"
                variant: ZorvaneButton.Outlined
                enabled: root.form !== null && root.form.editable
                onClicked: root.form.chooseContact()
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "reservation-form-category"
                label: "Type de prestation"
                model: ["Salle", "Traiteur", "Photographe"]
                currentIndex: root.form ? root.form.categoryIndex : 0
                enabled: root.form !== null && root.form.editable
                onActivated: (index) => root.form.categoryIndex = index
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "reservation-form-label"
                label: "Nom de la prestation"
                maximumLength: 120
                text: root.form ? root.form.serviceLabel : ""
                errorText: root.form ? root.form.labelError : ""
                enabled: root.form !== null && root.form.editable
                onTextEdited: root.form.serviceLabel = text
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "reservation-form-date"
                text: root.form ? root.form.dateText : ""
                iconName: "event"
                variant: ZorvaneButton.Outlined
                enabled: root.form !== null && root.form.editable
                onClicked: root.form.chooseDate()
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "reservation-form-account"
                label: "Compte Money bénéficiaire"
                model: root.form ? root.form.accounts : []
                currentIndex: root.form ? root.form.accountIndex : -1
                enabled: root.form !== null && root.form.editable
                onActivated: (index) => root.form.accountIndex = index
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "reservation-form-currency"
                label: "Devise"
                model: ["USD", "FC"]
                currentIndex: root.form ? root.form.currencyIndex : 0
                enabled: root.form !== null && root.form.editable
                onActivated: (index) => root.form.currencyIndex = index
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "reservation-form-total"
                label: "Prix total"
                amount: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.form ? root.form.total : ""
                errorText: root.form ? root.form.totalError : ""
                enabled: root.form !== null && root.form.editable
                onTextEdited: root.form.total = text
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "reservation-form-deposit"
                label: "Acompte"
                amount: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.form ? root.form.deposit : ""
                errorText: root.form ? root.form.depositError : ""
                enabled: root.form !== null && root.form.editable
                onTextEdited: root.form.deposit = text
                Layout.fillWidth: true
            }
            ZorvaneTextArea {
                id: termsArea
                objectName: "reservation-form-terms"
                label: "Conditions d’annulation"
                minimumLines: 2
                maximumLines: 4
                maximumLength: 1500
                text: root.form ? root.form.terms : ""
                errorText: root.form ? root.form.termsError : ""
                enabled: root.form !== null && root.form.editable
                onTextEdited: root.form.terms = termsArea.text
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.form !== null && root.form.sending
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                objectName: "reservation-form-error"
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.form ? root.form.errorText : ""
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            objectName: "reservation-form-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: root.form === null || !root.form.sending
            onClicked: root.form.close()
        }
        ZorvaneButton {
            objectName: "reservation-form-submit"
            visible: root.live
            text: root.form ? root.form.submitText : ""
            variant: ZorvaneButton.Filled
            enabled: root.form !== null && !root.form.sending
            onClicked: root.form.submit()
        }
    }

    ZorvaneContactPicker {
        id: customerPicker
        objectName: "reservation-customer-picker"
        parent: Overlay.overlay
        pickerState: root.form ? root.form.picker : null
        PopupFollower { popup: customerPicker; shown: root.form !== null && root.form.pickerOpen }
        onClosed: if (root.form && root.form.pickerOpen) root.form.closePicker()
    }
    TrustDatePicker {
        objectName: "reservation-date-picker"
        parent: Overlay.overlay
        shown: root.form !== null && root.form.datePickerOpen
        title: "Choisir la date"
        helpText: "Date de la prestation (heure de Kinshasa)"
        earliest: root.form ? root.form.earliest : new Date()
        latest: root.form ? root.form.latest : new Date()
        start: root.form ? root.form.startDate : new Date()
        onPicked: day => root.form.datePicked(day)
    }
}
