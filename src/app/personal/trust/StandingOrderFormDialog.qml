import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Trust

// The mandate of a standing order: the form, then the review of its quote.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "standing-order-form"
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    property StandingOrdersScreenState screenState: null
    readonly property bool shown: screenState !== null && screenState.formOpen
    readonly property bool busy: screenState !== null && screenState.formBusy

    title: screenState && screenState.formQuoted ? "Vérifier le mandat" : "Programmer un virement"
    visible: shown
    modal: true
    closePolicy: busy ? Popup.NoAutoClose : Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(480, (parent ? parent.width : 480) - 32)
    padding: 20
    // Shown at once: a fading frame would be read half drawn.
    enter: Transition {}
    onClosed: if (root.shown) root.screenState.closeForm()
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

    Connections {
        target: root.screenState
        function onFormReset() {
            recipientField.text = root.screenState.recipient
            amountField.text = root.screenState.amount
        }
    }

    contentItem: ColumnLayout {
        spacing: 12
        ColumnLayout {
            visible: root.screenState !== null && !root.screenState.formQuoted
            spacing: 10
            Layout.fillWidth: true
            ZorvaneTextField {
                id: recipientField
                objectName: "standing-recipient"
                label: "Numéro Zorvane du bénéficiaire"
                inputMethodHints: Qt.ImhDigitsOnly
                errorText: root.screenState ? (root.screenState.recipientError || root.screenState.outcome.recipientText) : ""
                readOnly: root.busy
                onTextEdited: root.screenState.outcome.dismiss()
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: amountField
                objectName: "standing-amount"
                label: "Montant par échéance"
                amount: true
                errorText: root.screenState ? (root.screenState.amountError || root.screenState.outcome.amountText) : ""
                readOnly: root.busy
                onTextEdited: root.screenState.outcome.dismiss()
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "standing-currency"
                label: "Devise"
                model: ["USD", "CDF"]
                currentIndex: root.screenState && root.screenState.currency === "CDF" ? 1 : 0
                enabled: !root.busy
                onActivated: index => root.screenState.currency = index === 1 ? "CDF" : "USD"
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "standing-frequency"
                label: "Fréquence"
                model: root.screenState ? root.screenState.frequencyLabels : []
                currentIndex: root.screenState ? root.screenState.frequencyIndex : 3
                enabled: !root.busy
                onActivated: index => root.screenState.frequencyIndex = index
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "standing-first-date"
                text: root.screenState ? root.screenState.firstDateText : ""
                variant: ZorvaneButton.Text
                iconName: "event"
                enabled: !root.busy
                onClicked: root.screenState.openPicker("first")
            }
            ZorvaneButton {
                objectName: "standing-end-date"
                text: root.screenState ? root.screenState.endDateText : ""
                variant: ZorvaneButton.Text
                iconName: "event_busy"
                enabled: !root.busy
                onClicked: root.screenState.openPicker("end")
            }
        }
        Label {
            objectName: "standing-review"
            visible: root.screenState !== null && root.screenState.formQuoted
            text: root.screenState ? root.screenState.reviewLines.join("\n") : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            objectName: "standing-form-error"
            visible: text.length > 0
            text: root.screenState ? root.screenState.formError : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }
        // The mandate's authorization, told once: a refusal in the service's
        // words, a result still to verify.
        OperationStatusBanner {
            objectName: "standing-form-outcome"
            visible: root.screenState !== null && root.screenState.outcome.actionText.length > 0
            title: root.screenState ? root.screenState.outcome.title : ""
            message: root.screenState ? root.screenState.outcome.actionText : ""
            tone: root.screenState ? root.screenState.outcome.tone : OperationFeedbackTone.Info
            retryable: false
            Layout.fillWidth: true
        }
        ProgressBar {
            visible: root.busy
            indeterminate: true
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            ZorvaneButton {
                objectName: "standing-form-close"
                text: "Fermer"
                variant: ZorvaneButton.Text
                enabled: !root.busy
                onClicked: root.screenState.closeForm()
            }
            ZorvaneButton {
                objectName: "standing-form-go"
                text: root.screenState && root.screenState.formQuoted ? "Autoriser" : "Vérifier"
                enabled: root.screenState !== null && root.screenState.formCanAuthorize
                onClicked: {
                    if (root.screenState.formQuoted)
                        root.screenState.authorize()
                    else
                        root.screenState.review(recipientField.text, amountField.text)
                }
            }
        }
    }

    TrustDatePicker {
        objectName: "standing-date-picker"
        parent: Overlay.overlay
        shown: root.screenState !== null && root.screenState.pickerFor.length > 0
        title: root.screenState && root.screenState.pickerFor === "end" ? "Date de fin" : "Première échéance"
        earliest: root.screenState ? root.screenState.pickerEarliest : new Date()
        latest: root.screenState ? root.screenState.pickerLatest : new Date()
        start: root.screenState ? root.screenState.pickerStart : new Date()
        onPicked: day => root.screenState.pickDate(day)
    }
}
