import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// "Montant à rembourser": the amount of one repayment, prefilled with what
// is still due.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "debt-amount-dialog"
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    property var screenState: null
    readonly property bool shown: screenState !== null && screenState.amountOpen

    title: "Montant à rembourser"
    visible: shown
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    padding: 20
    // Shown at once: a fading frame would be read half drawn.
    enter: Transition {}
    exit: Transition {}
    onAboutToShow: amountField.text = root.screenState ? root.screenState.amountPrefill : ""
    // Opened again after a refusal, the keys go to the amount (the reason is
    // beside it), never to the button that closed the dialog last time.
    onOpened: amountField.forceActiveFocus(Qt.PopupFocusReason)
    onClosed: if (root.shown) root.screenState.dismissAmount()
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
            id: amountField
            objectName: "debt-amount-field"
            label: root.screenState ? root.screenState.amountLabel : ""
            amount: true
            focus: true
            errorText: root.screenState ? root.screenState.amountError : ""
            onAccepted: root.screenState.submitAmount(text)
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            ZorvaneButton {
                objectName: "debt-amount-back"
                text: "Retour"
                variant: ZorvaneButton.Text
                onClicked: root.screenState.dismissAmount()
            }
            ZorvaneButton {
                objectName: "debt-amount-check"
                text: "Vérifier le montant"
                onClicked: root.screenState.submitAmount(amountField.text)
            }
        }
    }
}
