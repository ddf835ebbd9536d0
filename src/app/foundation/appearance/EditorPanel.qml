import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A titled panel of the appearance editor.
Rectangle {
    id: root
    property string title
    property string icon
    default property alias content: body.data

    radius: 20
    color: ZorvaneTheme.palette.surface
    border.width: 1
    border.color: Qt.rgba(ZorvaneTheme.palette.border.r, ZorvaneTheme.palette.border.g, ZorvaneTheme.palette.border.b, 0.72)
    implicitHeight: column.implicitHeight + 28

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: root.width - 28
        spacing: 12
        RowLayout {
            spacing: 9
            ZorvaneIcon { name: root.icon; size: 19; color: ZorvaneTheme.palette.accent }
            Label {
                textFormat: Text.PlainText
                text: root.title
                font.family: ZorvaneTheme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
        }
        ColumnLayout {
            id: body
            spacing: 0
            Layout.fillWidth: true
        }
    }
}
