import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.BankDesk

// "Contrôle de non-remise": a supervisor or a manager, other than the
// teller who claimed the payout, certifies that no cash was handed over and
// says what he checked before the claim is released. It only collects the
// reason: `complement.answerRelease()` hands it back, a close without it
// ends the release.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.current ? "Contrôle de non-remise" : "Session modifiée" }
    focus: true
    objectName: "bank-claim-release-dialog"
    property BankWithdrawalComplement complement: null
    readonly property bool current: complement ? complement.dialogCurrent : false
    property bool answered: false

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: Math.min(parent ? parent.width - 32 : 460, 460)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    onAboutToShow: { answered = false; reasonField.text = "" }
    onClosed: {
        // The reason is not kept once the dialog is gone.
        reasonField.text = ""
        if (!answered && complement)
            complement.dialogClosed()
    }
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.current ? "Contrôle de non-remise" : "Session modifiée"
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
    }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            text: root.current
                  ? "Un autre responsable doit confirmer qu’aucune espèce n’a été remise. Une remise incertaine ou déjà effectuée exige un rapprochement ; ce contrôle ne doit jamais la masquer."
                  : "La session a changé. Fermez ce contrôle et recommencez."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneTextArea {
            id: reasonField
            objectName: "bank-claim-release-reason"
            visible: root.current
            label: "Contrôles effectués et motif"
            minimumLines: 1
            maximumLines: 3
            maximumLength: 300
            inputMethodHints: Qt.ImhMultiLine
            Layout.fillWidth: true
            onTextChanged: if (root.complement) root.complement.releaseReason = text
        }
        ZorvaneCheckBox {
            objectName: "bank-claim-release-confirmed"
            visible: root.current
            text: "J’ai vérifié qu’aucune espèce n’a été remise."
            checked: root.complement ? root.complement.noCashConfirmed : false
            onToggled: if (root.complement) root.complement.noCashConfirmed = checked
            Layout.fillWidth: true
        }
    }

    // From the right, wrapping within the card on a narrow window.
    footer: ZorvaneDialogButtons {
        sidePadding: 16
        ZorvaneButton {
            objectName: "bank-claim-release-continue"
            visible: root.current
            text: "Continuer"
            enabled: root.complement !== null && root.complement.canRelease
            onClicked: {
                root.answered = true
                root.complement.answerRelease()
                root.close()
            }
        }
        ZorvaneButton {
            variant: ZorvaneButton.Text
            text: root.current ? "Annuler" : "Fermer"
            onClicked: root.close()
        }
    }
}
