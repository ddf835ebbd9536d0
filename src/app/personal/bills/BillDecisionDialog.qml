import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit
import Zorvane.Bills

// The officer's decision on one bill payment: what he claims, documents,
// checks or refuses, before his PIN. It cannot be dismissed by a tap
// outside; once the session changed it only says so.
ZorvaneDialogSheet {
    id: root
    objectName: "bill-decision-dialog"
    required property BillDecisionState decision
    readonly property bool current: decision.sessionCurrent

    shown: decision.isOpen
    closePolicy: Popup.CloseOnEscape
    title: current ? decision.title : "Session modifiée"
    onDismissed: decision.cancel()

    Label {
        visible: !root.current
        text: "Fermez ce dossier et reconnectez-vous avant toute décision."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    Label {
        objectName: "bill-decision-client"
        visible: root.current
        text: root.decision.clientLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    // What the decision moves.
    Label {
        objectName: "bill-decision-amount"
        visible: root.current && text.length > 0
        text: root.decision.amountLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    Label {
        objectName: "bill-decision-total"
        visible: root.current && text.length > 0
        text: root.decision.totalLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Label {
        visible: root.current
        text: root.decision.explanation
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    ZorvaneComboBox {
        objectName: "bill-decision-outcome"
        visible: root.current && root.decision.outcomes.length > 0
        label: "Décision"
        model: root.decision.outcomes
        textRole: "text"
        valueRole: "value"
        currentIndex: {
            const list = root.decision.outcomes
            for (let i = 0; i < list.length; ++i)
                if (list[i].value === root.decision.outcome)
                    return i
            return 0
        }
        onActivated: index => root.decision.outcome = root.decision.outcomes[index].value
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "bill-decision-reference"
        visible: root.current && root.decision.referenceShown
        label: root.decision.referenceLabel
        text: root.decision.reference
        readOnly: root.decision.referenceReadOnly
        maximumLength: 160
        errorText: root.decision.referenceError
        onTextEdited: root.decision.reference = text
        Layout.fillWidth: true
    }
    Label {
        visible: root.current && root.decision.proofWanted
        text: root.decision.proofHint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    FundingProofPicker {
        objectName: "bill-decision-proof"
        visible: root.current && root.decision.proofWanted
        title: "Justificatif du règlement ou de l’échec"
        description: "Reçu du fournisseur ou preuve vérifiable de non-règlement, JPEG ou PNG, 5 Mo maximum."
        file: root.decision.proof
        onPicked: file => root.decision.setProof(file)
        onRemoved: root.decision.removeProof()
        Layout.fillWidth: true
    }
    Label {
        visible: root.current && root.decision.proofKept
        text: "La preuve et sa référence déjà soumises restent immuables. Vous pouvez préciser la note."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    ZorvaneTextArea {
        objectName: "bill-decision-note"
        visible: root.current && root.decision.noteShown
        label: root.decision.noteLabel
        text: root.decision.note
        minimumLines: 3
        maximumLines: 3
        errorText: root.decision.noteError
        maximumLength: 500
        onTextEdited: root.decision.note = text
        Layout.fillWidth: true
    }
    ZorvaneCheckBox {
        objectName: "bill-decision-attest"
        visible: root.current && root.decision.restitution
        text: "J’atteste qu’aucun règlement fournisseur n’a eu lieu."
        checked: root.decision.attested
        onToggled: root.decision.attested = checked
        Layout.fillWidth: true
    }
    Label {
        visible: root.current && root.decision.restitution
        text: "Une restitution après un règlement externe provoquerait une double dépense."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Label {
        visible: root.current && root.decision.errorText.length > 0
        text: root.decision.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    // The buttons from the right, wrapping on a narrow window.
    Flow {
        spacing: 8
        layoutDirection: Qt.RightToLeft
        Layout.fillWidth: true
        ZorvaneButton {
            objectName: "bill-decision-submit"
            visible: root.current
            text: "Continuer avec mon PIN"
            iconName: "lock"
            onClicked: root.decision.submit()
        }
        ZorvaneButton {
            objectName: "bill-decision-cancel"
            variant: ZorvaneButton.Text
            text: root.current ? "Annuler" : "Fermer"
            onClicked: root.decision.cancel()
        }
    }
}
