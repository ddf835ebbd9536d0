import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin
import Zorvane.Security

// /change-phone: the new main phone number, confirmed before it is saved.
FocusedFlowScaffold {
    id: root
    objectName: "change-phone-screen"
    title: "Changer le numéro"
    showContextBanners: true
    property AuthProvider auth: WalletApp.auth
    readonly property ChangePhoneScreenState screenState: ChangePhoneScreenState { auth: root.auth }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 20
            y: 24
            width: scroller.width - 40
            spacing: 14

            CredentialHeading {
                icon: "phone"
                title: "Nouveau numéro"
                text: "Mettez à jour le numéro principal de vos coordonnées de compte."
            }
            OperationStatusBanner {
                objectName: "change-phone-status"
                visible: root.screenState.hasStatus
                title: root.screenState.statusTitle
                message: root.screenState.statusMessage
                tone: root.screenState.statusTone
                Layout.fillWidth: true
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
            ColumnLayout {
                id: form
                spacing: 14
                Layout.fillWidth: true
                opacity: 0
                property real slide: 24
                transform: Translate { y: form.slide }
                SequentialAnimation {
                    running: true
                    PauseAnimation { duration: 180 }
                    ParallelAnimation {
                        NumberAnimation { target: form; property: "opacity"; to: 1; duration: 300 }
                        NumberAnimation { target: form; property: "slide"; to: 0; duration: 300; easing.type: Easing.OutCubic }
                    }
                }
                ZorvaneTextField {
                    objectName: "change-phone-number"
                    Layout.fillWidth: true
                    label: "Numéro de téléphone"
                    placeholderText: "+243XXXXXXXXX"
                    iconName: "phone"
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    text: root.screenState.phone
                    errorText: root.screenState.phoneError
                    onTextEdited: root.screenState.phone = text
                    onAccepted: root.screenState.submit()
                }
                ZorvaneButton {
                    objectName: "change-phone-submit"
                    text: (root.screenState.busy) ? "Mise à jour..." : "Mettre à jour"
                    busy: root.screenState.busy
                    Layout.fillWidth: true
                    iconName: "check_circle"
                    onClicked: root.screenState.submit()
                }
            }
        }
    }

    ConfirmAccountActionDialog {
        id: confirmDialog
        parent: Overlay.overlay
        onAnswered: (confirmed) => root.screenState.answerConfirmation(confirmed)
    }
    Connections {
        target: root.screenState
        function onConfirmationRequested(title, message, confirmLabel) {
            confirmDialog.ask(title, message, confirmLabel)
        }
        function onLeaveRequested() { WidgetNavigator.back("/settings/security") }
    }
}
