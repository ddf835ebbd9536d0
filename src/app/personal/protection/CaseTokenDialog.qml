import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Protection

// The recovery token handed out after an identity check, shown only here.
Popup {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.screen ? root.screen.tokenTitle : "" }
    focus: true
    objectName: "case-token-dialog"
    property AuthProvider auth: null
    property string viewer: ""
    property AccountSecurityCasesScreenState screen: null
    signal finished()

    readonly property ViewerGuardState guard: ViewerGuardState { auth: root.auth; viewer: root.viewer }

    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    padding: 20
    onClosed: root.finished()

    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    contentItem: ColumnLayout {
        spacing: 12
        SessionEndedDialog {
            visible: root.guard.ended
            Layout.fillWidth: true
            onCloseRequested: root.close()
        }
        ColumnLayout {
            visible: !root.guard.ended
            spacing: 12
            Layout.fillWidth: true
            Label {
                objectName: "case-token-title"
                text: root.screen ? root.screen.tokenTitle : ""
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.h3.font
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ProtectionNote {
                text: "Remettez ce jeton uniquement au titulaire dont vous venez de contrôler l’identité. Il ne remplace pas la seconde validation pour rétablir les dépenses."
            }
            Loader {
                active: !root.guard.ended && root.screen !== null && root.screen.token.length > 0
                visible: active
                Layout.fillWidth: true
                sourceComponent: RecoverySecret {
                    secret: root.screen.token
                    copyLabel: "Copier le jeton"
                }
            }
            ProtectionNote {
                objectName: "case-token-expiry"
                secondary: false
                text: root.screen ? root.screen.tokenExpiry : ""
            }
            ProtectionNote { text: root.screen ? root.screen.tokenGuidance : "" }
            ZorvaneButton {
                objectName: "case-token-done"
                variant: ZorvaneButton.Filled
                text: "Jeton remis au titulaire"
                Layout.alignment: Qt.AlignRight
                onClicked: root.close()
            }
        }
    }
}
