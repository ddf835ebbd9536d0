import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Trust

// "Compte de l’emprunteur": the lender types the borrower's account number;
// "Session modifiée" with only "Fermer" once the session or the money
// account changed.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "debt-number-dialog"
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    property DebtProposalForm form: null
    readonly property bool shown: form !== null && form.numberOpen
    readonly property bool stale: form !== null && form.numberStale

    title: stale ? "Session modifiée" : "Compte de l’emprunteur"
    visible: shown
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    padding: 20
    // Shown at once: a fading frame would be read half drawn.
    enter: Transition {}
    exit: Transition {}
    onAboutToShow: numberField.text = ""
    onOpened: numberField.forceActiveFocus()
    onClosed: if (root.shown) root.form.closeNumber()
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        textFormat: Text.PlainText
        text: root.title
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 20
        bottomPadding: 0
    }

    contentItem: ColumnLayout {
        spacing: 12
        ZorvaneTextField {
            id: numberField
            objectName: "debt-number-field"
            visible: !root.stale
            label: "Numéro de compte Zorvane"
            inputMethodHints: Qt.ImhDigitsOnly
            errorText: root.form ? root.form.numberError : ""
            onAccepted: root.form.submitNumber(text)
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            ZorvaneButton {
                objectName: "debt-number-close"
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: root.form.closeNumber()
            }
            ZorvaneButton {
                objectName: "debt-number-check"
                visible: !root.stale
                text: "Vérifier le compte"
                onClicked: root.form.submitNumber(numberField.text)
            }
        }
    }
}
