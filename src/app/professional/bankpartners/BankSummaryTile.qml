import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One figure of a bank page: an icon, a value of a few lines and a caption.
Rectangle {
    id: root
    property string icon: ""
    property string value: ""
    property string caption: ""
    property string role: "primary"
    readonly property color tone: ZorvaneTheme.palette[role] !== undefined ? ZorvaneTheme.palette[role] : ZorvaneTheme.palette.primary
    radius: 14
    color: ZorvaneTheme.palette.surface
    border.width: 1
    border.color: ZorvaneTheme.palette.border
    implicitHeight: column.implicitHeight + 24
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.alignment: Qt.AlignTop
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 4
        ZorvaneIcon { name: root.icon; color: root.tone }
        Label {
            text: root.value
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.bold: true
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            textFormat: Text.PlainText
            text: root.caption
            font.pixelSize: 12
            elide: Text.ElideRight
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
}
