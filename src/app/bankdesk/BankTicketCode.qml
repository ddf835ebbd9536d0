import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Cash

// The code of a bank ticket: a caption above the code as selectable text
// and a button that copies it (silently) to the clipboard.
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
        TextEdit {
            objectName: "bank-ticket-code-text"
            text: root.code
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            font.family: "monospace"
            font.pixelSize: 20
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: TextEdit.WrapAnywhere
            Layout.fillWidth: true
        }
        ZorvaneIconButton {
            objectName: "bank-ticket-code-copy"
            iconName: "content_copy"
            toolTipText: "Copier le code du ticket"
            onClicked: copier.copy(root.code)
        }
    }
}
