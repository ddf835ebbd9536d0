import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The attestation of a cash step: what the cashier checked (identity
// document, pickup code, counted amount or reason) and the statement he
// ticks. A counted amount is held to the one expected at its field (the
// page's state says why); the service judges the other values.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "cabine-network-evidence-dialog"
    property string message: ""
    property string statement: ""
    property bool askIdentity: false
    property bool askPickupCode: false
    property bool askAmount: false
    property bool askReason: false
    // The page's read of the pick-up code: its refusal, and whether it runs.
    // The dialog stays, with what was typed, until the page closes it.
    property string codeError: ""
    property bool checking: false
    // The page's refusal of the counted amount, told at its field as it is
    // typed (the page's step tells it there).
    property string amountError: ""
    signal amountEdited(string text)
    readonly property var documentTypes: [
        { value: "national_id", text: "Carte d’identité" },
        { value: "passport", text: "Passeport" },
        { value: "voter_card", text: "Carte d’électeur" },
        { value: "other", text: "Autre pièce autorisée" }
    ]
    property int documentIndex: 0
    // What the page kept of an earlier try on the same step (a pick-up, a
    // handover or a count refused after its PIN): the dialog opens again
    // with it.
    property string keptDocumentType: ""
    property string keptDocumentNumber: ""
    property string keptPickupCode: ""
    property string keptCashAmount: ""
    property bool keptStatement: false
    signal answered(var answer)

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    rightPadding: 28
    width: Math.min(parent ? parent.width - 32 : 460, 460)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
    }
    function clear() {
        documentIndex = 0
        documentNumber.text = ""
        pickupCode.text = ""
        counted.text = ""
        statementBox.checked = false
    }
    function restoreKept() {
        clear()
        for (let i = 0; i < documentTypes.length; ++i)
            if (documentTypes[i].value === keptDocumentType)
                documentIndex = i
        documentNumber.text = keptDocumentNumber
        pickupCode.text = keptPickupCode
        if (askAmount)
            counted.text = keptCashAmount
        statementBox.checked = keptStatement
    }
    onAboutToShow: restoreKept()
    // Nothing typed is kept once the dialog is gone.
    onClosed: clear()

    contentItem: Flickable {
        implicitHeight: fields.implicitHeight
        contentHeight: fields.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: fields
            width: parent.width
            spacing: 12
            Label {
                text: root.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "cabine-network-evidence-document-type"
                visible: root.askIdentity
                label: "Type de pièce originale"
                model: root.documentTypes
                textRole: "text"
                valueRole: "value"
                currentIndex: root.documentIndex
                Layout.fillWidth: true
                onActivated: (index) => root.documentIndex = index
            }
            ZorvaneTextField {
                id: documentNumber
                objectName: "cabine-network-evidence-document-number"
                visible: root.askIdentity
                label: "Numéro de la pièce"
                maximumLength: 32
                Layout.fillWidth: true
            }
            ZorvaneBearerCodeField {
                id: pickupCode
                objectName: "cabine-network-evidence-pickup-code"
                visible: root.askPickupCode
                label: "Code de retrait"
                maximumLength: 24
                errorText: root.codeError
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: counted
                objectName: "cabine-network-evidence-amount"
                visible: root.askAmount || root.askReason
                label: root.askAmount ? "Montant compté" : "Motif du contrôle"
                amount: root.askAmount
                errorText: root.askAmount ? root.amountError : ""
                onTextChanged: if (root.askAmount) root.amountEdited(text)
                maximumLength: root.askAmount ? 32767 : 160
                Layout.fillWidth: true
            }
            ZorvaneCheckBox {
                id: statementBox
                objectName: "cabine-network-evidence-statement"
                text: root.statement
                Layout.fillWidth: true
            }
        }
    }

    footer: Flow {
        padding: 16
        spacing: 8
        layoutDirection: Qt.RightToLeft
        ZorvaneButton {
            objectName: "cabine-network-evidence-continue"
            text: "Continuer"
            enabled: statementBox.checked && root.amountError.length === 0
                     && (!root.askAmount || counted.text.trim().length > 0) && !root.checking
            busy: root.checking
            onClicked: {
                const answer = {}
                if (root.askIdentity) {
                    answer.document_type = root.documentTypes[root.documentIndex].value
                    answer.document_number = documentNumber.text
                }
                if (root.askPickupCode)
                    answer.pickup_code = pickupCode.text
                if (root.askAmount)
                    answer.cash_amount = counted.text
                else if (root.askReason)
                    answer.reason = counted.text
                // The page closes the dialog once it took the answer.
                root.answered(answer)
            }
        }
        ZorvaneButton { variant: ZorvaneButton.Text; text: "Retour"; onClicked: root.close() }
    }
}
