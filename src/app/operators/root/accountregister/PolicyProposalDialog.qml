import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.RootAccounts

// "Proposer le tarif des transferts internes": the state to come, its date
// in Kinshasa time, the reason and the PIN; another root approves it. A
// change of viewer closes it with no result.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Proposer le tarif des transferts internes" }
    focus: true
    header: ZorvaneDialogTitle { dialog: root }
    objectName: "register-policy-dialog"
    property bool shown: false
    // The recorded approval id, or "" when closed without one.
    signal finished(string approvalId)

    function openFor(policy, actorId, viewerScope) {
        proposal.start(policy, actorId, viewerScope)
        dateField.text = ""
        reasonField.text = ""
        pinField.text = ""
        root.shown = true
    }
    function closeWith(approvalId) {
        if (!root.shown)
            return
        root.shown = false
        pinField.text = ""
        root.finished(approvalId)
    }

    PolicyProposalDialogState {
        id: proposal
        onPinConsumed: pinField.text = ""
        onProposed: approvalId => root.closeWith(approvalId)
        onCloseRequested: root.closeWith("")
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    visible: shown
    closePolicy: proposal.submitting ? Popup.NoAutoClose : Popup.CloseOnEscape
    // Échap closes it as "Annuler" does.
    onClosed: root.closeWith("")
    width: shown && parent ? Math.min(parent.width - 32, 488) : 488
    height: shown && parent ? Math.min(content.implicitHeight + 48, parent.height - 32) : 400
    padding: 20
    enter: Transition {}
    exit: Transition {}
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    contentItem: Flickable {
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: content
            width: parent.width
            spacing: 10
            readonly property bool editable: !proposal.submitting && !proposal.finished
            Label {
                text: "Proposer le tarif des transferts internes"
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                text: "Un autre Root doit approuver la proposition. La règle actuelle reste en vigueur jusqu’à l’échéance approuvée."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneSwitch {
                objectName: "register-policy-enabled"
                text: "Activer le tarif zéro"
                checked: proposal.enabledChoice
                enabled: content.editable
                onToggled: proposal.enabledChoice = checked
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: dateField
                objectName: "register-effective-date"
                label: "Date et heure (Kinshasa)"
                placeholderText: "JJ/MM/AAAA HH:mm"
                inputMethodHints: Qt.ImhDate | Qt.ImhTime | Qt.ImhNoPredictiveText
                enabled: content.editable
                errorText: proposal.dateError
                onTextEdited: proposal.dateText = text
                Layout.fillWidth: true
            }
            ZorvaneTextArea {
                id: reasonField
                objectName: "register-policy-reason"
                label: "Motif"
                minimumLines: 2
                maximumLines: 4
                maximumLength: 500
                helperText: reasonField.text.length + " / 500"
                enabled: content.editable
                errorText: proposal.reasonError
                onTextEdited: {
                    proposal.reason = text
                    if (text !== proposal.reason)
                        text = proposal.reason
                }
                Layout.fillWidth: true
            }
            ZorvaneSecretField {
                id: pinField
                objectName: "register-policy-pin"
                label: "Votre PIN de transaction"
                revealable: false
                maximumLength: 4
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
                inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase
                enabled: content.editable
                errorText: proposal.pinError
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: proposal.submitting
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                objectName: "register-policy-error"
                visible: text.length > 0
                text: proposal.error
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 8
                Layout.alignment: Qt.AlignRight
                ZorvaneButton {
                    objectName: "register-policy-cancel"
                    text: proposal.finished ? "Fermer" : "Annuler"
                    variant: ZorvaneButton.Text
                    enabled: !proposal.submitting
                    onClicked: root.closeWith("")
                }
                ZorvaneButton {
                    objectName: "register-policy-send"
                    text: "Envoyer la proposition"
                    enabled: content.editable
                    onClicked: proposal.submit(pinField.text)
                }
            }
        }
    }
}
