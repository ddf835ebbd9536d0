import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Identity

// The founder's request to become an ordinary client, on the agent profile:
// nothing for anybody else.
Item {
    id: root
    objectName: "founder-role-request"
    readonly property FounderRoleRequestState requestState: requestState

    FounderRoleRequestState { id: requestState }

    visible: requestState.shown
    implicitWidth: column.implicitWidth
    implicitHeight: requestState.shown ? column.implicitHeight : 0

    ColumnLayout {
    id: column
    width: root.width
    spacing: 10

    Label {
        objectName: "founder-role-request-status"
        visible: requestState.statusLabel.length > 0
        textFormat: Text.PlainText
        text: requestState.statusLabel
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        objectName: "founder-role-request-error"
        visible: requestState.errorText.length > 0
        text: requestState.errorText
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.danger
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "founder-role-request-ask"
        visible: requestState.canAsk
        enabled: !requestState.busy
        text: "Devenir client"
        onClicked: confirmation.open()
    }
    ZorvaneButton {
        objectName: "founder-role-request-refresh"
        visible: requestState.canRefresh
        enabled: !requestState.busy
        variant: ZorvaneButton.Text
        text: "Actualiser la demande"
        onClicked: requestState.refresh()
    }
    ProgressBar {
        visible: requestState.busy
        indeterminate: true
        Layout.fillWidth: true
    }

    }

    Dialog {
        id: confirmation
        // Named by its title; takes the keyboard and gives it back once closed.
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: confirmation; name: confirmation.title }
        focus: true
        objectName: "founder-role-request-confirmation"
        title: "Devenir client"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 420
        leftPadding: 20
        rightPadding: 20
        background: Rectangle {
            radius: 20
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
        header: Label {
            textFormat: Text.PlainText
            text: confirmation.title
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            padding: 20
            bottomPadding: 8
        }
        Label {
            width: confirmation.availableWidth
            text: "Votre demande sera examinée par deux Root distincts. Une fois approuvée, vous perdrez les accès Superadmin. Votre compte personnel et son solde seront conservés."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
        }
        footer: Row {
            spacing: 8
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 16
            layoutDirection: Qt.RightToLeft
            ZorvaneButton {
                objectName: "founder-role-request-confirm"
                text: "Confirmer"
                onClicked: {
                    confirmation.close()
                    requestState.confirm()
                }
            }
            ZorvaneButton {
                variant: ZorvaneButton.Text
                text: "Annuler"
                onClicked: confirmation.close()
            }
        }
    }
}
