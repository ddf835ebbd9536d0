import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The root message dialog of the network pages: an icon in its outcome
// colour beside the title, the message, and "Fermer".
ZorvaneDialogSheet {
    id: root
    objectName: "network-message-dialog"
    property string heading: "Message Root"
    property string message: ""
    property string iconName: "info"
    property string tone: "accent"
    readonly property color toneColor: ZorvaneTheme.palette[tone] !== undefined ? ZorvaneTheme.palette[tone]
                                                                               : ZorvaneTheme.palette.accent
    signal closeRequested()
    title: heading
    // The heading stands beside its icon, in the content.
    header: Item {}
    onDismissed: root.closeRequested()

    RowLayout {
        spacing: 12
        Layout.fillWidth: true
        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 12
            color: Qt.rgba(root.toneColor.r, root.toneColor.g, root.toneColor.b, 0.16)
            ZorvaneIcon { anchors.centerIn: parent; name: root.iconName; color: root.toneColor; size: 22 }
        }
        Label {
            text: root.heading
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
    Label {
        objectName: "network-message-text"
        text: root.message
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.textSecondary
        lineHeight: 1.35
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "network-message-close"
        text: "Fermer"
        variant: ZorvaneButton.Text
        Layout.alignment: Qt.AlignRight
        onClicked: root.closeRequested()
    }
}
