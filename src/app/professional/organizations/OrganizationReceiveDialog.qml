import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations

// "Recevoir un paiement": how money reaches the organization, and the two
// ways to it. Nothing is sent from here.
OrganizationDialog {
    id: root
    objectName: "organization-receive-dialog"
    required property OrganizationDetailScreenState screenState
    title: "Recevoir un paiement"

    ZorvaneIcon { name: "qr_code_2"; size: 40; color: ZorvaneTheme.palette.primary; Layout.alignment: Qt.AlignHCenter }
    Label {
        text: "Le titulaire scanne le QR de l’organisation et confirme le paiement depuis son propre compte Zorvane. Son PIN reste sur son téléphone. Les espèces reçues au guichet suivent le parcours d’encaissement prévu."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }

    buttons: [
        ZorvaneButton { text: "Fermer"; variant: ZorvaneButton.Text; onClicked: root.close() },
        ZorvaneButton {
            objectName: "organization-receive-pay"
            text: "Payer depuis mon compte"
            variant: ZorvaneButton.Outlined
            onClicked: { root.close(); root.screenState.receiveBy("pay") }
        },
        ZorvaneButton {
            objectName: "organization-receive-qr"
            text: "Afficher le QR"
            iconName: "qr_code"
            onClicked: { root.close(); root.screenState.receiveBy("qr") }
        }
    ]
}
