import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The screen's message: a tinted icon box, the title, the text and
// "Fermer". Open while `text` is not empty.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.heading }
    focus: true
    property string text: ""
    property string heading: "Message Zorvane"
    property bool warning: false
    readonly property color tone: warning ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.primary

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    visible: text.length > 0
    width: Math.min(parent ? parent.width - 48 : 420, 440)
    padding: 20
    background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface; border.color: ZorvaneTheme.palette.border }
    header: RowLayout {
        spacing: 10
        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 12
            color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.14)
            Layout.leftMargin: 20
            Layout.topMargin: 20
            ZorvaneIcon { anchors.centerIn: parent; name: root.warning ? "warning" : "info"; color: root.tone }
        }
        Label {
            text: root.heading
            textFormat: Text.PlainText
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
            objectName: "cabine-message-text"
            text: root.text
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "cabine-message-close"
            variant: ZorvaneButton.Text
            text: "Fermer"
            Layout.alignment: Qt.AlignRight
            onClicked: root.close()
        }
    }
}
