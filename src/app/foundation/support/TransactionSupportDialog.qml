import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Support

// Opens a support ticket about one ledger entry: the entry, the reason, and
// "Ouvrir le dossier". A change of session or account while it is open
// leaves only "Fermer".
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Ouvrir un dossier d’assistance" }
    focus: true
    objectName: "transaction-support-dialog"
    // What the caller gives at opening.
    property var entry: ({})
    property string accountId: ""
    // What the caller reads now (bound).
    property string currentAccountId: ""
    property bool callerValid: true
    readonly property TransactionSupportDialogState dialogState: TransactionSupportDialogState {
        entry: root.entry
        accountId: root.accountId
        currentAccountId: root.currentAccountId
        callerValid: root.callerValid
        onCreated: (ticketId) => {
            root.close()
            root.ticketCreated(ticketId)
        }
    }
    // The new ticket's id, once created for the same session and account.
    signal ticketCreated(string ticketId)

    function openFor(entryValue, account) {
        entry = entryValue
        accountId = account
        dialogState.begin()
        open()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(parent ? parent.width - 32 : 480, 480)
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
    padding: 20
    closePolicy: dialogState.sending ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        visible: root.dialogState.valid
        text: "Ouvrir un dossier d’assistance"
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        padding: 20
        bottomPadding: 4
    }

    contentItem: Flickable {
        // Nothing but "Fermer" once the dialog no longer serves its session.
        implicitHeight: body.visible ? body.implicitHeight : 0
        contentHeight: body.implicitHeight
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 8
            visible: root.dialogState.valid
            Label {
                objectName: "support-dialog-reference"
                text: root.dialogState.referenceText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                font.bold: true
                wrapMode: Text.WrapAnywhere
                Layout.fillWidth: true
            }
            Label {
                text: root.dialogState.amountText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                text: root.dialogState.timeText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                text: "Motif"
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Accessible.role: Accessible.Heading
                Layout.topMargin: 8
            }
            Repeater {
                model: root.dialogState.categories
                delegate: ZorvaneItemDelegate {
                    id: reason
                    required property var modelData
                    objectName: "support-reason-" + modelData.value
                    readonly property bool chosen: root.dialogState.category === modelData.value
                    enabled: !root.dialogState.sending
                    checkable: true
                    checked: chosen
                    text: modelData.label
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData.label
                    Layout.fillWidth: true
                    leftPadding: 12
                    rightPadding: 12
                    background: Rectangle {
                        radius: 12
                        color: reason.chosen ? Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g,
                                                       ZorvaneTheme.palette.primary.b, 0.12) : "transparent"
                        border.color: reason.chosen ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        ZorvaneIcon {
                            name: reason.chosen ? "radio_button_checked" : "radio_button_unchecked"
                            color: reason.chosen ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
                            Layout.alignment: Qt.AlignVCenter
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: reason.modelData.label
                            color: ZorvaneTheme.palette.textPrimary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    onClicked: root.dialogState.choose(modelData.value)
                }
            }
            Label {
                objectName: "support-dialog-error"
                visible: text.length > 0
                text: root.dialogState.errorText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.dialogState.sending
                indeterminate: true
                Layout.fillWidth: true
            }
        }
    }

    // Inside the dialog's edges, the main action first from the right.
    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            visible: !root.dialogState.valid
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.close()
        }
        ZorvaneButton {
            visible: root.dialogState.valid
            objectName: "support-dialog-send"
            text: "Ouvrir le dossier"
            variant: ZorvaneButton.Filled
            enabled: !root.dialogState.sending
            busy: root.dialogState.sending
            onClicked: root.dialogState.send()
        }
        ZorvaneButton {
            visible: root.dialogState.valid
            objectName: "support-dialog-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            enabled: !root.dialogState.sending
            onClicked: root.close()
        }
    }
}
