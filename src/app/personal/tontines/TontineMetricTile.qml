import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A figure of the tontine summary: its icon in its tint, a label and the
// value text.
Rectangle {
    id: tile
    property string iconName: ""
    property string label: ""
    property string value: ""
    property color tint: ZorvaneTheme.palette.primary
    color: ZorvaneTheme.palette.appBackgroundSecondary
    radius: 14
    implicitHeight: 64
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        ZorvaneIcon { name: tile.iconName; color: tile.tint }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label { textFormat: Text.PlainText; text: tile.label; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
            Label {
                text: tile.value
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.Black
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
        }
    }
}
