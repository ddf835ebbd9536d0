import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers

// The choice to show one's photo to the people who scan one's account QR,
// stored on the service for the account.
ColumnLayout {
    id: root
    readonly property QrPhotoVisibilityState settingState: QrPhotoVisibilityState {}
    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                text: "Afficher ma photo lors d’un scan QR"
                color: ZorvaneTheme.palette.textPrimary
                font.pixelSize: 15
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: "Les personnes qui scannent votre compte peuvent voir une miniature de votre photo pour vous identifier."
                color: ZorvaneTheme.palette.textSecondary
                font.pixelSize: 13
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        ZorvaneSwitch {
            objectName: "qr-photo-visibility"
            checked: root.settingState.value
            enabled: root.settingState.canChange
            Accessible.name: "Afficher ma photo lors d’un scan QR"
            onToggled: {
                const requested = checked
                checked = Qt.binding(() => root.settingState.value)
                root.settingState.save(requested)
            }
        }
    }
    ProgressBar {
        visible: root.settingState.busy
        indeterminate: true
        Layout.fillWidth: true
        Layout.topMargin: 6
    }
    Label {
        objectName: "qr-photo-visibility-status"
        visible: text !== ""
        textFormat: Text.PlainText
        text: root.settingState.statusText
        color: ZorvaneTheme.palette.textSecondary
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: 6
    }
    Label {
        objectName: "qr-photo-preference-error"
        visible: root.settingState.errorMessage !== ""
        textFormat: Text.PlainText
        text: root.settingState.errorMessage
        color: ZorvaneTheme.palette.danger
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: 6
    }
    ZorvaneButton {
        objectName: "qr-photo-preference-retry"
        variant: ZorvaneButton.Text
        visible: root.settingState.errorMessage !== ""
        enabled: !root.settingState.busy
        iconName: "refresh"
        text: "Réessayer"
        onClicked: root.settingState.load()
    }
    Label {
        text: "La photo est masquée par défaut. Ce réglage est enregistré pour votre compte et s’applique aussi sur vos autres appareils. Les documents d’identité restent dans leurs parcours protégés."
        color: ZorvaneTheme.palette.textSecondary
        font.pixelSize: 12
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: 8
    }
}
