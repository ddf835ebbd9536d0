import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One summary tile of the bank desk: a tinted icon, the value, the label.
Rectangle {
    id: root
    property string label: ""
    property string value: ""
    property string iconName: ""
    property string role: "primary"
    readonly property color tint: ZorvaneTheme.palette[role] !== undefined ? ZorvaneTheme.palette[role]
                                                                            : ZorvaneTheme.palette.primary
    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 4
        ZorvaneIcon { name: root.iconName; color: root.tint; size: 22 }
        Label {
            text: root.value
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.bold: true
            color: root.tint
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            text: root.label
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.caption.font
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
