import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A section heading of the tontine page, with its add button when the
// section names one.
RowLayout {
    id: root
    property string title: ""
    property string actionLabel: ""
    signal actionTriggered()
    spacing: 8
    Label {
        textFormat: Text.PlainText
        text: root.title
        font.pixelSize: 18
        font.bold: true
        elide: Text.ElideRight
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    ZorvaneButton {
        visible: root.actionLabel.length > 0
        variant: ZorvaneButton.Text
        text: root.actionLabel
        iconName: "add"
        onClicked: root.actionTriggered()
    }
}
