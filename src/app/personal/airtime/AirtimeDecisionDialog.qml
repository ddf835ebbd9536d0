import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit
import Zorvane.Airtime

// The decision of a cash point on one order: the order's card, what the
// action means, and for a delivery or a non-delivery the real reference, the
// proof and the attestation; a verification note for the actions that take
// one. Once the flow is no longer current it reads "Session modifiée" and
// only closes.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.desk.decisionTitle }
    focus: true
    property AirtimeCabineScreenState desk

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(520, (parent ? parent.width : 520) - 32)
    padding: 20
    // Shown whole at once: a fading card lets the page show through its text.
    enter: Transition {}
    exit: Transition {}

    property bool answering: false
    onRejected: if (!answering && root.desk.decisionOpen) root.desk.cancelDecision()

    // The page's own background under the surface: a translucent surface
    // (the dark theme's) never lets the page show through.
    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.appBackground
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
    }
    header: Label {
        text: root.desk.decisionTitle
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 20
        bottomPadding: 4
    }

    contentItem: ZorvaneDialogScroll {
        implicitHeight: Math.min(form.implicitHeight, 460)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: form
            width: parent.width
            spacing: 10
            AirtimeOrderSummary {
                visible: root.desk.decisionCurrent
                order: root.desk.decisionOrder
                Layout.fillWidth: true
            }
            Label {
                text: root.desk.decisionExplanation
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "airtime-decision-reference"
                visible: root.desk.decisionCurrent && root.desk.decisionProof
                label: "Référence réelle de livraison ou de non-livraison"
                maximumLength: 160
                text: root.desk.decisionReference
                errorText: root.desk.decisionReferenceError
                Layout.fillWidth: true
                onTextEdited: root.desk.decisionReference = text
            }
            FundingProofPicker {
                objectName: "airtime-decision-proof"
                visible: root.desk.decisionCurrent && root.desk.decisionProof
                title: "Justificatif réel du résultat"
                description: "Image JPEG/PNG lisible, 5 Mo maximum."
                file: root.desk.decisionFile
                Layout.fillWidth: true
                onPicked: (file) => root.desk.decisionFile = file
                onRemoved: root.desk.clearDecisionFile()
            }
            ZorvaneCheckBox {
                objectName: "airtime-decision-attest"
                visible: root.desk.decisionCurrent && root.desk.decisionProof
                text: root.desk.decisionAttestText
                checked: root.desk.decisionAttested
                Layout.fillWidth: true
                onToggled: root.desk.decisionAttested = checked
            }
            ZorvaneTextField {
                objectName: "airtime-decision-note"
                visible: root.desk.decisionCurrent && root.desk.decisionNoteShown
                label: "Note de vérification"
                maximumLength: 500
                text: root.desk.decisionNote
                errorText: root.desk.decisionNoteError
                Layout.fillWidth: true
                onTextEdited: root.desk.decisionNote = text
            }
            Label {
                objectName: "airtime-decision-error"
                visible: root.desk.decisionCurrent && text.length > 0
                text: root.desk.decisionError
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
            }
        }
    }

    // From the right, wrapping on a narrow window: the long confirmation
    // ran past the card's right edge.
    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            objectName: "airtime-decision-submit"
            visible: root.desk.decisionCurrent
            text: "Continuer puis saisir mon PIN"
            variant: ZorvaneButton.Filled
            onClicked: root.desk.submitDecision()
        }
        ZorvaneButton {
            objectName: "airtime-decision-back"
            text: root.desk.decisionCurrent ? "Retour" : "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.desk.cancelDecision()
        }
    }
}
