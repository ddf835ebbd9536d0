import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A title, a scrollable text and up to two actions, shown while `shown`
// holds. `answered(true)` for the filled action; the other action, a tap
// outside and Échap answer false.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    property bool shown: false
    property string message: ""
    property string acceptText: ""
    property string rejectText: "Fermer"
    signal answered(bool proceed)

    visible: shown
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    padding: 20
    // Shown at once: a fading frame would be read half drawn.
    enter: Transition {}
    exit: Transition {}
    onClosed: if (root.shown) root.answered(false)
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 20
        bottomPadding: 0
        wrapMode: Text.Wrap
    }

    contentItem: ColumnLayout {
        spacing: 16
        ScrollView {
            visible: root.message.length > 0
            clip: true
            contentWidth: availableWidth
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(messageLabel.implicitHeight, 360)
            Label {
                id: messageLabel
                objectName: "debt-dialog-text"
                width: parent ? parent.width : 0
                text: root.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            ZorvaneButton {
                objectName: "debt-dialog-reject"
                text: root.rejectText
                variant: ZorvaneButton.Text
                onClicked: root.answered(false)
            }
            ZorvaneButton {
                objectName: "debt-dialog-accept"
                visible: root.acceptText.length > 0
                text: root.acceptText
                onClicked: root.answered(true)
            }
        }
    }
}
