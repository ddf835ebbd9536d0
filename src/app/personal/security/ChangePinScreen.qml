import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin
import Zorvane.Security

// /change-pin: the new transaction PIN typed twice on the keypad.
FocusedFlowScaffold {
    id: root
    objectName: "change-pin-screen"
    title: "Changer le code PIN"
    showContextBanners: true
    property AuthProvider auth: WalletApp.auth
    readonly property ChangePinScreenState screenState: ChangePinScreenState {
        auth: root.auth
        routeCurrent: root.current && root.visible
    }

    // The keyboard types the PIN as the keypad does: the code entry takes
    // it whenever the page is the one shown.
    function takeKeyboard() {
        if (root.current && root.visible)
            keyScope.forceActiveFocus()
    }
    Component.onCompleted: takeKeyboard()
    onCurrentChanged: takeKeyboard()
    onVisibleChanged: takeKeyboard()

    actions: [
        ZorvaneToolButton {
            objectName: "change-pin-restart"
            enabled: !root.screenState.working
            contentItem: ZorvaneIcon { name: "restart_alt"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Recommencer le code PIN"
            Accessible.name: "Recommencer le code PIN"
            onClicked: root.screenState.resetFlow()
        }
    ]

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, pinPanel.implicitHeight + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        // The focus lands here: a code entry named by what it asks, told the
        // count of digits typed (never marked as a password field: Qt then
        // drops its name).
        FocusScope {
            id: keyScope
            objectName: "change-pin-entry"
            anchors.fill: parent
            focus: true
            activeFocusOnTab: true
            Accessible.role: Accessible.EditableText
            Accessible.focusable: true
            Accessible.name: root.screenState.panelTitle
            Accessible.description: root.screenState.digitCount + (root.screenState.digitCount > 1 ? " chiffres" : " chiffre")
                                    + " sur 4"
            Keys.onPressed: (event) => {
                event.accepted = !event.isAutoRepeat && root.screenState.handleKey(event.key, event.text)
            }
        }

        ZorvanePinEntryPanel {
            id: pinPanel
            objectName: "change-pin-panel"
            width: Math.min(420, parent.width - 32)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(24, (parent.height - implicitHeight) / 2)
            title: root.screenState.panelTitle
            subtitle: ""
            badge: Component {
                ZorvaneIcon {
                    objectName: "change-pin-badge"
                    name: root.screenState.confirming ? "check" : "password"
                    size: 30
                    color: ZorvaneTheme.palette.accent
                    Accessible.ignored: false
                    Accessible.role: Accessible.Graphic
                    Accessible.name: root.screenState.confirming ? "Confirmation du code PIN" : "Nouveau code PIN"
                }
            }
            digitCount: root.screenState.digitCount
            length: 4
            busy: root.screenState.working
            biometricAvailable: false
            cancelAvailable: false
            biometricLabel: "Utiliser la biométrie"
            cancelLabel: "Annuler"
            onDigitPressed: (digit) => root.screenState.pressDigit(digit)
            onBackspacePressed: root.screenState.backspace()
            statusBanner: Component {
                OperationStatusBanner {
                    objectName: "change-pin-status"
                    visible: root.screenState.hasStatus
                    title: root.screenState.statusTitle
                    message: root.screenState.statusMessage
                    tone: root.screenState.statusTone
                }
            }
            footer: Component {
                RowLayout {
                    visible: root.screenState.forgotPinAvailable
                    ZorvaneButton {
                        objectName: "change-pin-forgot"
                        variant: ZorvaneButton.Text
                        text: "PIN oublié ?"
                        enabled: !root.screenState.working
                        onClicked: root.screenState.openPinRecovery()
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }

    Connections {
        target: root.screenState
        function onLeaveRequested() { WidgetNavigator.back("/settings/security") }
    }
}
