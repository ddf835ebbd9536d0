import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Accounts

// The opening of a personal money account: a name and the transaction PIN.
// "Créer" does nothing until both are valid; the PIN is cleared on close.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    property MoneyAccountsSheetState sheetState: null

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    title: "Ouvrir un compte Money"
    padding: 20

    onClosed: {
        pinField.text = ""
        nameField.text = ""
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12
        Label {
            text: "Un nouveau numéro Zorvane, avec ses soldes et son historique. Votre identité de connexion reste la même."
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            id: nameField
            objectName: "money-account-name"
            placeholderText: "Épargne personnelle"
            maximumLength: 80
            Layout.fillWidth: true
            Accessible.name: "Nom du compte"
        }
        Label {
            textFormat: Text.PlainText
            text: "Nom du compte · " + nameField.length + "/80"
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
        }
        ZorvaneSecretField {
            id: pinField
            objectName: "money-account-pin"
            property string accepted: ""
            placeholderText: "PIN transactionnel"
            revealable: false
            inputMethodHints: Qt.ImhDigitsOnly
            Layout.fillWidth: true
            accessibleName: "PIN transactionnel"
            onTextChanged: {
                const filtered = root.sheetState ? root.sheetState.filterPin(accepted, text) : accepted
                accepted = filtered
                if (text !== filtered)
                    text = filtered
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        ZorvaneButton {
            objectName: "money-account-cancel"
            variant: ZorvaneButton.Text
            text: "Annuler"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        ZorvaneButton {
            objectName: "money-account-submit"
            variant: ZorvaneButton.Filled
            text: "Créer"
            onClicked: {
                if (!root.sheetState || !root.sheetState.canSubmitCreation(nameField.text, pinField.text))
                    return
                const label = nameField.text
                const pin = pinField.text
                root.close()
                root.sheetState.submitCreation(label, pin)
            }
        }
    }
}
