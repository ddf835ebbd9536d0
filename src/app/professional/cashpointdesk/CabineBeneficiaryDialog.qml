import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.CashPointDesk

// "Vérifier le bénéficiaire": the relative collecting a withdrawal shows
// his identity document and gives his secret code. What is typed here goes
// only into the claim request; the fields are emptied at every opening.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Vérifier le bénéficiaire" }
    focus: true
    objectName: "cabine-beneficiary-dialog"
    property string beneficiaryName: ""
    readonly property CabineBeneficiaryCheckState check: check
    signal checked(string code, string documentType, string last4)

    CabineBeneficiaryCheckState { id: check }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: Math.min(parent ? parent.width - 32 : 460, 460)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: "Vérifier le bénéficiaire"
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
    }
    onAboutToShow: {
        check.reset()
        codeField.text = ""
        lastField.text = ""
        documentChoice.currentIndex = -1
    }

    contentItem: Flickable {
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12
            Label {
                text: "Nom à vérifier sur la pièce d’identité : " + root.beneficiaryName
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ZorvaneSecretField {
                id: codeField
                objectName: "cabine-beneficiary-code"
                label: "Code secret du bénéficiaire"
                inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    | Qt.ImhSensitiveData
                Layout.fillWidth: true
                onTextEdited: check.code = text
            }
            ZorvaneComboBox {
                id: documentChoice
                objectName: "cabine-beneficiary-document"
                label: "Pièce présentée"
                model: check.documentTypes
                textRole: "label"
                valueRole: "value"
                currentIndex: -1
                Layout.fillWidth: true
                onActivated: (index) => check.documentType = currentValue
            }
            ZorvaneTextField {
                id: lastField
                objectName: "cabine-beneficiary-last4"
                label: "4 derniers caractères du numéro"
                maximumLength: 4
                validator: RegularExpressionValidator { regularExpression: /[A-Za-z0-9]{0,4}/ }
                inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                Layout.fillWidth: true
                onTextEdited: {
                    check.last4 = text
                    if (text !== check.last4)
                        text = check.last4
                }
            }
            ZorvaneCheckBox {
                objectName: "cabine-beneficiary-confirmed"
                text: "La pièce présentée correspond au nom et à la personne devant moi."
                checked: check.confirmed
                onToggled: check.confirmed = checked
                Layout.fillWidth: true
            }
        }
    }

    footer: Flow {
        padding: 16
        spacing: 8
        layoutDirection: Qt.RightToLeft
        ZorvaneButton {
            objectName: "cabine-beneficiary-continue"
            text: "Continuer"
            enabled: check.canContinue
            onClicked: {
                const code = check.code
                const type = check.documentType
                const last4 = check.last4
                check.reset()
                root.close()
                root.checked(code, type, last4)
            }
        }
        ZorvaneButton { variant: ZorvaneButton.Text; text: "Annuler"; onClicked: root.close() }
    }
}
