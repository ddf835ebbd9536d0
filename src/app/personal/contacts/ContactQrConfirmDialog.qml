import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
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
        ZorvaneQrIdentityCard {
            identity: root.screenState.qrIdentity
            framed: false
            Layout.fillWidth: true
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
