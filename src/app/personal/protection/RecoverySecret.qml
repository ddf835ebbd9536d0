import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Protection

// A secret shown once, with its copy button; the copy leaves the clipboard
// when this display goes.
ColumnLayout {
    id: root
    objectName: "recovery-secret"
    property string secret: ""
    property string copyLabel: ""
    readonly property RecoverySecretState secretState: RecoverySecretState { secret: root.secret }

    spacing: 8
    Layout.fillWidth: true

    Rectangle {
        radius: 12
        color: ZorvaneTheme.palette.surfaceAlt
        border.color: ZorvaneTheme.palette.border
        Layout.fillWidth: true
        implicitHeight: secretText.implicitHeight + 24
        Label {
            id: secretText
            objectName: "recovery-secret-text"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            text: root.secret
            wrapMode: Text.WrapAnywhere
            textFormat: Text.PlainText
            lineHeight: 1.6
            font.family: "monospace"
            font.pixelSize: 15
            font.letterSpacing: 0.5
            color: ZorvaneTheme.palette.textPrimary
        }
    }
    ZorvaneButton {
        objectName: "recovery-secret-copy"
        variant: ZorvaneButton.Text
        text: root.secretState.copied ? "Copié temporairement" : root.copyLabel
        enabled: !root.secretState.copying
        onClicked: root.secretState.copy()
    }
    Label {
        text: "Le contenu copié sera retiré du presse-papiers à la fermeture de cette fenêtre ou au verrouillage."
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.caption.font
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
