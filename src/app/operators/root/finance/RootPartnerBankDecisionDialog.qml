import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.BankDesk
import Zorvane.RootFinance

// The certification decision or the subscription status of one bank. It
// closes with {applied, message} once the service accepted the decision;
// a refusal stays with its text.
FinanceDialogFrame {
    id: root
    objectName: "bank-decision-dialog"
    readonly property RootPartnerBankDecisionState decisionState: RootPartnerBankDecisionState {
        onFinished: (applied, message) => { root.shown = false; if (message.length > 0) root.finished(applied, message) }
    }
    signal finished(bool applied, string message)

    title: decisionState.title
    frameWidth: 440
    busy: decisionState.submitting
    onDismissed: { root.shown = false; decisionState.dismiss() }
    onShownChanged: if (shown) notes.text = ""

    actions: [
        ZorvaneButton {
            objectName: "bank-decision-submit"
            text: "Soumettre la décision"
            busy: root.decisionState.submitting
            enabled: !root.decisionState.submitting
            onClicked: root.decisionState.submit()
        },
        ZorvaneButton {
            text: "Annuler"
            variant: ZorvaneButton.Text
            enabled: !root.decisionState.submitting
            onClicked: { root.shown = false; root.decisionState.dismiss() }
        }
    ]

    Label {
        width: parent.width
        text: root.decisionState.bankName
        textFormat: Text.PlainText
        font.bold: true
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textPrimary
    }
    PartnerBankProvisionalNotice {
        width: parent.width
        bank: root.shown ? root.decisionState.bank : null
        showRootHint: true
    }
    Label {
        width: parent.width
        text: "Certaines décisions nécessitent la validation explicite d’un autre root."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
    }
    Label {
        objectName: "bank-decision-error"
        visible: text.length > 0
        width: parent.width
        text: root.decisionState.error
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.danger
    }
    ZorvaneComboBox {
        id: choice
        objectName: "bank-decision-status"
        width: parent.width
        label: root.decisionState.certification ? "Décision" : "Statut"
        model: root.shown ? root.decisionState.options : []
        textRole: "text"
        valueRole: "value"
        currentIndex: root.decisionState.statusIndex
        enabled: !root.decisionState.submitting
        onActivated: index => {
            root.decisionState.status = currentValue
            choice.currentIndex = Qt.binding(() => root.decisionState.statusIndex)
        }
        delegate: ZorvaneItemDelegate {
            required property var modelData
            required property int index
            width: choice.width
            text: modelData.text
            enabled: modelData.enabled
        }
    }
    Label {
        visible: root.decisionState.showCertificationHint
        width: parent.width
        text: "La banque doit être certifiée avant de demander son activation."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.warning
    }
    ZorvaneTextArea {
        id: notes
        objectName: "bank-decision-notes"
        visible: root.decisionState.certification
        width: parent.width
        label: "Notes"
        minimumLines: 3
        maximumLines: 3
        maximumLength: 1000
        enabled: !root.decisionState.submitting
        onTextChanged: root.decisionState.notes = text
    }
}
