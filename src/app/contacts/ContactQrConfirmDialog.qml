import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Contacts

// The holder of the scanned QR as the service confirmed it, to add as a
// contact.
Dialog {
    id: root
    property BeneficiariesScreenState screenState
    property bool answered: false
    objectName: "contact-qr-confirm-dialog"
    modal: true
    title: "Ajouter ce contact ?"
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 32 : 440)
    closePolicy: Popup.CloseOnEscape
    onAboutToShow: answered = false
    onAccepted: answer(true)
    onRejected: answer(false)
    background: Rectangle { radius: 20; color: ZorvaneTheme.palette.surface }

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

    footer: DialogButtonBox {
        Button {
            text: "Annuler"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "contact-qr-validate"
            text: "Valider"
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
