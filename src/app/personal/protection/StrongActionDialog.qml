import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin
import Zorvane.Protection

// Confirms the self freeze or the creation of recovery codes with the
// current password and PIN; shows the codes once. `done` carries the result
// and the user the dialog was opened for.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.dialogState.title }
    focus: true
    objectName: "strong-action-dialog"
    property AuthProvider auth: null
    property PhoneProtectionScreenState screen: null
    property bool freeze: false
    property bool confirmedResult: false
    signal done(bool freeze, string actor, bool confirmed)

    readonly property StrongActionDialogState dialogState: StrongActionDialogState {
        freeze: root.freeze
        screen: root.screen
        auth: root.auth
        onSecretsCleared: {
            passwordField.clear()
            pinField.clear()
        }
        onSecretRefused: (password, pin) => {
            if (password) {
                passwordField.clear()
                passwordField.forceActiveFocus(Qt.TabFocusReason)
            }
            if (pin) {
                pinField.clear()
                pinField.forceActiveFocus(Qt.TabFocusReason)
            }
        }
        onCloseRequested: (confirmed) => {
            root.confirmedResult = confirmed
            root.close()
        }
    }
    readonly property bool busy: dialogState.busy

    modal: true
    // The back key closes it only when nothing runs and stored codes were acknowledged.
    closePolicy: dialogState.canClose && !dialogState.ended ? Popup.CloseOnEscape : Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    leftPadding: 20
    rightPadding: 20
    onClosed: {
        passwordField.clear()
        pinField.clear()
        reasonField.clear()
        if (root.dialogState.hasCodes && root.dialogState.acknowledged)
            root.confirmedResult = true
        root.done(root.freeze, root.dialogState.actor, root.confirmedResult)
    }

    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        objectName: "strong-action-title"
        text: root.dialogState.title
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.h3.font
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        padding: 20
        bottomPadding: 8
    }
    contentItem: Flickable {
        implicitHeight: Math.min(content.implicitHeight, 520)
        contentHeight: content.implicitHeight
        contentWidth: width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: content
            width: parent.width
            spacing: 12
            ProtectionNote { objectName: "strong-action-text"; text: root.dialogState.introText }
            ZorvaneSecretField {
                id: passwordField
                objectName: "strong-action-password"
                Layout.fillWidth: true
                visible: !root.dialogState.ended && !root.dialogState.hasCodes
                label: "Mot de passe actuel"
                iconName: "lock"
                errorText: root.dialogState.passwordError
                enabled: !root.busy
            }
            ZorvanePinField {
                id: pinField
                objectName: "strong-action-pin"
                Layout.fillWidth: true
                visible: !root.dialogState.ended && !root.dialogState.hasCodes
                label: "PIN Zorvane actuel"
                errorText: root.dialogState.pinError
                enabled: !root.busy
            }
            ProtectionTextArea {
                id: reasonField
                objectName: "strong-action-reason"
                visible: root.freeze && !root.dialogState.ended
                label: "Motif du signalement"
                limit: 500
                errorText: root.dialogState.reasonError
                enabled: !root.busy
            }
            Label {
                objectName: "strong-action-error"
                visible: text.length > 0 && !root.dialogState.ended
                text: root.dialogState.errorText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.busy
                indeterminate: true
                Layout.fillWidth: true
            }
            Loader {
                objectName: "strong-action-codes"
                active: root.dialogState.hasCodes && !root.dialogState.ended
                visible: active
                Layout.fillWidth: true
                sourceComponent: RecoverySecret {
                    secret: root.dialogState.codesText
                    copyLabel: "Copier mes codes"
                }
            }
            ZorvaneCheckBox {
                objectName: "strong-action-acknowledge"
                visible: root.dialogState.hasCodes && !root.dialogState.ended
                text: "J’ai conservé mes codes en lieu sûr."
                checked: root.dialogState.acknowledged
                onToggled: root.dialogState.acknowledged = checked
            }
        }
    }
    // The buttons in a row of their own, one under the other when the row
    // is too narrow for them: a hidden one takes no room, and those shown
    // stay inside the dialog, whatever its width.
    footer: Item {
        implicitHeight: buttons.implicitHeight + 24
        GridLayout {
            id: buttons
            objectName: "strong-action-buttons"
            readonly property real needed: (cancelButton.visible ? cancelButton.implicitWidth + columnSpacing : 0)
                                           + (mainButton.visible ? mainButton.implicitWidth + columnSpacing : 0)
                                           + (closeButton.visible ? closeButton.implicitWidth : 0)
            readonly property bool stacked: needed > width
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            columns: stacked ? 1 : 4
            columnSpacing: 8
            rowSpacing: 8
            Item { visible: !buttons.stacked; Layout.fillWidth: true }
            ZorvaneButton {
                id: cancelButton
                Layout.fillWidth: buttons.stacked
                objectName: "strong-action-cancel"
                variant: ZorvaneButton.Text
                visible: !root.dialogState.ended && !root.dialogState.hasCodes
                text: "Annuler"
                enabled: !root.busy
                onClicked: root.dialogState.cancel()
            }
            ZorvaneButton {
                id: mainButton
                Layout.fillWidth: buttons.stacked
                objectName: "strong-action-main"
                variant: ZorvaneButton.Filled
                visible: !root.dialogState.ended
                text: root.dialogState.mainLabel
                enabled: root.dialogState.mainEnabled
                onClicked: root.dialogState.hasCodes ? root.dialogState.finish()
                                                     : root.dialogState.submit(passwordField.text, pinField.text, reasonField.text)
            }
            ZorvaneButton {
                id: closeButton
                Layout.fillWidth: buttons.stacked
                objectName: "strong-action-close"
                variant: ZorvaneButton.Filled
                visible: root.dialogState.ended
                text: "Fermer"
                onClicked: root.dialogState.cancel()
            }
        }
    }
}
