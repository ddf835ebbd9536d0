import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin

// The lock screen at /security: the PIN panel, or, for an account without
// a PIN, the way back to sign-in. Leaving on success is the redirect's job.
FeedbackScaffold {
    id: root
    objectName: "security-screen"
    property AuthProvider auth: WalletApp.auth
    readonly property SecurityScreenState screenState: SecurityScreenState {
        auth: root.auth
        routeCurrent: root.current && root.visible
    }
    readonly property bool working: screenState.working

    // The keyboard types the PIN as the keypad does: the page takes the
    // focus whenever it is the one shown.
    focus: true
    function takeKeyboard() {
        if (root.current && root.visible && !confirmDialog.dialogVisible && !credentialDialog.dialogVisible)
            root.forceActiveFocus()
    }
    Component.onCompleted: takeKeyboard()
    onCurrentChanged: takeKeyboard()
    onVisibleChanged: takeKeyboard()
    Keys.onPressed: (event) => {
        if (event.text.length === 1 && event.text >= "0" && event.text <= "9") {
            root.screenState.pressDigit(event.text)
            event.accepted = true
        } else if (event.key === Qt.Key_Backspace) {
            root.screenState.backspace()
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            root.screenState.submitPin()
            event.accepted = true
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: content
            width: parent.width
            height: Math.max(parent.height, implicitHeight)
            // Tight, the margins give the pad their room.
            readonly property real margin: pinPanel.compact ? 8 : 24
            readonly property real holderGap: pinPanel.compact ? 8 : 12
            implicitHeight: (root.screenState.missingPin ? missingCard.implicitHeight : pinPanel.implicitHeight) + 2 * margin
                + (sessionHolder.visible ? sessionHolder.implicitHeight + holderGap : 0)

            // Whose session this PIN unlocks.
            Label {
                id: sessionHolder
                objectName: "security-session-holder"
                visible: !root.screenState.missingPin && text.length > 0
                text: root.screenState.sessionHolder
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                width: pinPanel.width
                anchors.bottom: pinPanel.top
                anchors.bottomMargin: content.holderGap
                anchors.horizontalCenter: parent.horizontalCenter
                font.pixelSize: 14
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
            }

            ZorvanePinEntryPanel {
                id: pinPanel
                objectName: "security-pin-panel"
                visible: !root.screenState.missingPin
                width: Math.min(420, parent.width - 32)
                anchors.centerIn: parent
                anchors.verticalCenterOffset: sessionHolder.visible ? (sessionHolder.implicitHeight + content.holderGap) / 2 : 0
                // A 720-px window holds the whole pad only when tight.
                compact: root.height < 860
                title: "Déverrouillage Zorvane"
                icon: "lock"
                subtitle: root.screenState.subtitle
                digitCount: root.screenState.digitCount
                length: 4
                busy: root.working
                biometricAvailable: root.screenState.biometricActionAvailable
                biometricLabel: "Utiliser la biométrie"
                cancelLabel: "Annuler"
                cancelAvailable: false
                onDigitPressed: (digit) => root.screenState.pressDigit(digit)
                onBackspacePressed: root.screenState.backspace()
                onBiometricPressed: root.screenState.authenticateDevice()
                statusBanner: Component {
                    OperationStatusBanner {
                        objectName: "security-status-banner"
                        title: root.screenState.statusTitle
                        message: root.screenState.statusMessage
                        tone: root.screenState.statusTone
                        retryable: root.screenState.biometricActionAvailable
                        onRetry: root.screenState.authenticateDevice()
                    }
                }
                footer: Component {
                    RowLayout {
                        spacing: 8
                        ZorvaneButton {
                            objectName: "security-forgot-pin"
                            variant: ZorvaneButton.Text
                            text: "PIN oublié ?"
                            enabled: !root.working
                            onClicked: root.screenState.openPinRecovery()
                        }
                        Item { Layout.fillWidth: true }
                        ZorvaneButton {
                            objectName: "security-logout"
                            variant: ZorvaneButton.Text
                            text: "Se déconnecter"
                            enabled: !root.working
                            onClicked: root.screenState.confirmLogout(false)
                        }
                    }
                }
            }

            // Built only for an account without a PIN.
            BuiltWhileShown {
                id: missingCard
                shown: root.screenState.missingPin
                width: Math.min(420, parent.width - 32)
                anchors.centerIn: parent
                sourceComponent: Rectangle {
                    objectName: "security-missing-pin"
                    implicitHeight: missingColumn.implicitHeight + 48
                    height: implicitHeight
                    radius: 24
                    color: ZorvaneTheme.palette.surface
                    border.color: ZorvaneTheme.palette.border

                    ColumnLayout {
                        id: missingColumn
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.margins: 24
                        spacing: 12
                        ZorvaneIcon {
                            name: "lock"
                            size: 44
                            color: ZorvaneTheme.palette.accent
                            Layout.alignment: Qt.AlignHCenter
                        }
                        ZorvaneLabel {
                            text: "Code PIN à créer"
                            textFormat: Text.PlainText
                            textStyle: "h2"
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        ZorvaneLabel {
                            text: "Aucun PIN n’est défini pour ce compte. Votre session reste verrouillée : reconnectez-vous avec votre e-mail et votre mot de passe."
                            textFormat: Text.PlainText
                            textStyle: "body"
                            colorRole: "textSecondary"
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        ZorvaneLabel {
                            text: "Après la connexion, la page Sécurité du compte vous permettra de choisir « Créer un code PIN »."
                            textFormat: Text.PlainText
                            textStyle: "bodySmall"
                            colorRole: "textSecondary"
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        OperationPrimaryButton {
                            objectName: "security-reconnect"
                            label: "Se reconnecter pour créer un PIN"
                            iconName: "login_rounded"
                            enabled: !root.working
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            onClicked: root.screenState.confirmLogout(true)
                        }
                    }
                }
            }
        }
    }

    DialogOnFirstUse {
        id: confirmDialog
        sourceComponent: ConfirmAccountActionDialog {
            parent: Overlay.overlay
            onAnswered: (confirmed) => root.screenState.answerLogoutConfirmation(confirmed)
            onClosed: root.takeKeyboard()
        }
    }
    DialogOnFirstUse {
        id: credentialDialog
        sourceComponent: DeviceCredentialDialog {
            parent: Overlay.overlay
            prompt: root.screenState.credentialPromptText
            echo: root.screenState.credentialPromptEcho
            onAnswered: (secret) => root.screenState.answerCredential(secret)
            onCancelled: root.screenState.cancelCredential()
            onClosed: root.takeKeyboard()
        }
    }
    Connections {
        target: root.screenState
        function onConfirmationRequested(title, message, confirmLabel) {
            confirmDialog.dialog().ask(title, message, confirmLabel)
        }
        function onCredentialPromptChanged() {
            if (root.screenState.credentialPromptVisible && !credentialDialog.dialogVisible)
                credentialDialog.dialog().ask()
            else if (!root.screenState.credentialPromptVisible && credentialDialog.dialogVisible)
                credentialDialog.item.close()
        }
        function onPinRefused() { pinPanel.shakeError() }
    }
}
