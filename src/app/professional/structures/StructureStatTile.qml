import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A figure of an administration page: a surface card (radius 16) with its
// icon in the tile colour, the value in the subtitle style in that colour
// and the label in the caption style. Properties `label`, `value`, `icon`,
// `tone` (a colour).
Rectangle {
    id: root
    property string label: ""
    property string value: ""
    property string icon: "info"
    property color tone: ZorvaneTheme.palette.primary

    radius: 16
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    implicitHeight: column.implicitHeight + 24

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 4
        ZorvaneIcon { name: root.icon; color: root.tone; Layout.alignment: Qt.AlignHCenter }
        Label {
            text: root.value
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.subtitle.font
            color: root.tone
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            textFormat: Text.PlainText
            text: root.label
            font: ZorvaneTheme.text.caption.font
            color: ZorvaneTheme.palette.secondary400
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
