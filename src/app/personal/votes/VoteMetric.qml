import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One figure of a vote card: an icon, a value over its label.
Rectangle {
    id: root
    property string icon: ""
    property string value: ""
    property string label: ""
    radius: 14
    color: Qt.rgba(ZorvaneTheme.palette.surfaceAlt.r, ZorvaneTheme.palette.surfaceAlt.g,
                   ZorvaneTheme.palette.surfaceAlt.b, 0.72)
    implicitHeight: row.implicitHeight + 18
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 6
        ZorvaneIcon { name: root.icon; size: 16; color: ZorvaneTheme.palette.icon }
        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            Label {
                textFormat: Text.PlainText
                text: root.value
                font.bold: true
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                text: root.label
                font.pixelSize: 11
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
    }
}
