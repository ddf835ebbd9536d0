import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The card of an empty list, its text centred in the secondary grey; with
// `icon`, the notice with an inbox icon above the text.
Rectangle {
    id: root
    property string text: ""
    property bool icon: false
    radius: 12
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    implicitHeight: column.implicitHeight + 32
    Layout.fillWidth: true
    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 8
        ZorvaneIcon {
            visible: root.icon
            name: "inbox"
            size: 36
            color: ZorvaneTheme.palette.textSecondary
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            textFormat: Text.PlainText
            text: root.text
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
}
