import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The page's message: "Message Zorvane" beside an information icon, the
// text, and "Fermer". Open while `text` is not empty.
Dialog {
    id: root
    property string text: ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    visible: text.length > 0
    width: Math.min(parent ? parent.width - 48 : 420, 440)
    padding: 20
    background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface; border.color: ZorvaneTheme.palette.border }
    header: RowLayout {
        spacing: 10
        ZorvaneIcon { name: "info"; color: ZorvaneTheme.palette.primary; Layout.leftMargin: 20; Layout.topMargin: 20 }
        Label {
            text: "Message Zorvane"
            font.bold: true
            font.pixelSize: 18
            color: ZorvaneTheme.palette.textPrimary
            Layout.topMargin: 20
            Layout.fillWidth: true
        }
    }
    contentItem: ColumnLayout {
        spacing: 12
        Label {
            objectName: "structure-message-text"
            text: root.text
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            variant: ZorvaneButton.Text
            text: "Fermer"
            Layout.alignment: Qt.AlignRight
            onClicked: root.close()
        }
    }
}
