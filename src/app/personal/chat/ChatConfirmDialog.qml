import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A centred question with "Annuler" and the confirming action.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    property string text: ""
    property string confirmText: ""
    signal answered(bool confirmed)
    property bool answeredOnce: false

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    onOpened: answeredOnce = false
    onClosed: if (!answeredOnce) answered(false)
    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        padding: 20
        bottomPadding: 8
    }
    contentItem: ColumnLayout {
        spacing: 16
        Label {
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.preferredWidth: root.width - root.leftPadding - root.rightPadding
        }
        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignRight
            ZorvaneButton {
                variant: ZorvaneButton.Text
                text: "Annuler"
                onClicked: root.close()
            }
            ZorvaneButton {
                objectName: "chat-confirm"
                text: root.confirmText
                onClicked: {
                    root.answeredOnce = true
                    root.close()
                    root.answered(true)
                }
            }
        }
    }
}
