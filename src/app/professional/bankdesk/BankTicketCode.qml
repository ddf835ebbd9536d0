import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Cash

// The code of a bank ticket: a caption above the code and a button (or
// Ctrl+C on the code) that copies it through the secret clipboard.
ColumnLayout {
    id: root
    objectName: "bank-ticket-code"
    property string code: ""
    spacing: 4

    WithdrawalCardActions { id: copier }

    Label {
        text: "Code du ticket"
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.caption.font
        color: ZorvaneTheme.palette.textSecondary
    }
    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneSecretText {
            objectName: "bank-ticket-code-text"
            caption: "Code du ticket"
            text: root.code
            Layout.fillWidth: true
            onCopyRequested: copier.copy(root.code)
        }
        ZorvaneIconButton {
            objectName: "bank-ticket-code-copy"
            iconName: "content_copy"
            toolTipText: "Copier le code du ticket"
            onClicked: copier.copy(root.code)
        }
    }
}
