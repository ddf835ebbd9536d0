import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin
import Zorvane.Protection

// What an operator states before an action on a security case is sent.
// `finished` carries the answer, or an empty map when nothing is to be sent.
Popup {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.dialogState.title }
    focus: true
    objectName: "case-action-dialog"
    property AuthProvider auth: null
    property string viewer: ""
    property string action: ""
    property bool pinOnly: false
    property bool documentsConfirmed: false
    property string userId: ""
    property string email: ""
    property var answer: ({})
    signal finished(var answer)

    readonly property CaseActionDialogState dialogState: CaseActionDialogState {
        action: root.action
        pinOnly: root.pinOnly
        documentsConfirmed: root.documentsConfirmed
        userId: root.userId
        email: root.email
        onAccepted: (answer) => {
            root.answer = answer
            root.close()
        }
    }
    readonly property ViewerGuardState guard: ViewerGuardState {
        auth: root.auth
        viewer: root.viewer
        onWentToBackground: pinField.clear()
    }

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(430, (parent ? parent.width : 430) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 700) - 32)
    padding: 20
    onClosed: {
        const given = root.guard.ended ? ({}) : root.answer
        pinField.clear()
        noteField.clear()
        reasonField.clear()
        userField.clear()
        root.finished(given)
    }

    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    contentItem: Flickable {
        implicitHeight: root.guard.ended ? ended.implicitHeight : form.implicitHeight
        contentHeight: implicitHeight
        contentWidth: width
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        SessionEndedDialog {
            id: ended
            visible: root.guard.ended
            width: parent.width
            onCloseRequested: root.close()
        }

        ColumnLayout {
            id: form
            visible: !root.guard.ended
            width: parent.width
            spacing: 12

            Label {
                objectName: "case-action-title"
                text: root.dialogState.title
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.h3.font
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ProtectionNote {
                visible: root.dialogState.freeze
                text: "Les sessions seront révoquées. Aucun solde ne sera modifié et aucune dépense ne sera autorisée."
            }
            ZorvaneTextField {
                id: userField
                objectName: "case-action-user"
                Layout.fillWidth: true
                visible: root.dialogState.freeze
                label: "Identifiant utilisateur"
                iconName: "person"
                text: root.userId
                errorText: root.dialogState.userIdError
            }
            Label {
                visible: root.dialogState.pinRecovery && text.length > 0
                text: root.dialogState.holder
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
            }
            ProtectionNote {
                visible: root.dialogState.pinRecovery
                text: "Le jeton s’affichera ici après le contrôle d’identité, sans envoi par e-mail. Le gel ferme les sessions et suspend les dépenses jusqu’à la validation d’un autre Root, au moins 24 heures après le renouvellement du PIN. Le solde et le mot de passe sont conservés."
            }
            ProtectionTextArea {
                id: reasonField
                objectName: "case-action-reason"
                visible: root.dialogState.pinRecovery
                label: "Motif de la demande"
                limit: 500
                text: root.dialogState.initialReason
                errorText: root.dialogState.reasonError
            }
            ProtectionNote {
                visible: root.dialogState.inPerson
                text: "Contrôlez en personne l’identité du titulaire avec sa carte d’identité. Renseignez la référence du contrôle dans le dossier sécurisé."
            }
            ProtectionNote {
                visible: root.dialogState.showMethod
                text: root.dialogState.identityText
            }
            ZorvaneComboBox {
                label: "Méthode de contrôle"
                objectName: "case-action-method"
                Accessible.name: "Méthode de contrôle"
                visible: root.dialogState.showMethod
                textRole: "label"
                valueRole: "value"
                model: [{ "label": "Contrôle en personne", "value": "in_person" },
                        { "label": "Preuves KYC antérieures", "value": "preexisting_kyc" }]
                currentIndex: root.dialogState.method === "preexisting_kyc" ? 1 : 0
                onActivated: root.dialogState.method = currentValue
                Layout.fillWidth: true
            }
            ProtectionNote {
                visible: root.dialogState.documentsConfirmed
                text: "La comparaison des deux pièces a été confirmée."
            }
            ProtectionNote {
                visible: text.length > 0
                text: root.dialogState.releaseText
            }
            ProtectionTextArea {
                id: noteField
                objectName: "case-action-note"
                label: root.dialogState.noteLabel
                limit: root.dialogState.noteLimit
                errorText: root.dialogState.noteError
            }
            ZorvanePinField {
                id: pinField
                objectName: "case-action-pin"
                Layout.fillWidth: true
                label: "Votre PIN de responsable"
                errorText: root.dialogState.pinError
            }
            ZorvaneCheckBox {
                objectName: "case-action-confirmed"
                text: root.dialogState.checkLabel
                checked: root.dialogState.confirmed
                onToggled: root.dialogState.confirmed = checked
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 8
                Layout.alignment: Qt.AlignRight
                ZorvaneButton {
                    objectName: "case-action-cancel"
                    variant: ZorvaneButton.Text
                    text: "Annuler"
                    onClicked: root.close()
                }
                ZorvaneButton {
                    objectName: "case-action-submit"
                    variant: ZorvaneButton.Filled
                    text: root.dialogState.mainLabel
                    enabled: root.dialogState.confirmed
                    onClicked: root.dialogState.submit(userField.text, reasonField.text, noteField.text, pinField.text)
                }
            }
        }
    }
}
