import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Contacts

// The holder of the scanned QR as the service confirmed it, to add as a
// contact.
ContactDialog {
    id: root
    property BeneficiariesScreenState screenState
    property bool answered: false
    objectName: "contact-qr-confirm-dialog"
    title: "Ajouter ce contact ?"
    onAboutToShow: answered = false
    onAccepted: answer(true)
    onRejected: answer(false)

    function answer(confirmed) {
        if (answered)
            return
        answered = true
        screenState.answerQrContact(confirmed)
    }

    ColumnLayout {
        width: parent.width
        // The transfers module's identity card, given by its address.
        Loader {
            id: card
            source: ContactSlots.qrIdentityCard
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            Binding {
                target: card.item
                when: card.item !== null
                property: "identity"
                value: root.screenState.qrIdentity
            }
        }
    }

    buttons: [
        ZorvaneButton {
            objectName: "contact-qr-validate"
            variant: ZorvaneButton.Filled
            text: "Valider"
            iconName: "check"
            onClicked: root.accept()
        },
        ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Annuler"; onClicked: root.reject() }
    ]
}
