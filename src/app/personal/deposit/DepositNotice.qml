import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A short message at the foot of the window, with an optional action and a
// close button; shown while its text is not empty.
Popup {
    id: root
    property string text: ""
    property string actionText: ""
    property bool closable: false
    signal actionTriggered()
    signal dismissRequested()

    parent: Overlay.overlay
    visible: text !== ""
    modal: false
    closePolicy: Popup.NoAutoClose
    width: Math.min(parent ? parent.width - 32 : 360, 520)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    padding: 14
    background: Rectangle { radius: 12; color: ZorvaneTheme.palette.textPrimary }

    contentItem: RowLayout {
        spacing: 10
        Label {
            textFormat: Text.PlainText
            text: root.text
            color: ZorvaneTheme.palette.appBackground
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "notice-action"
            variant: ZorvaneButton.Text
            visible: root.actionText !== ""
            text: root.actionText
            onClicked: root.actionTriggered()
        }
        ZorvaneToolButton {
            visible: root.closable
            contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.appBackground }
            Accessible.name: "Fermer"
            onClicked: root.dismissRequested()
        }
    }
}
