import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A shortcut card of the desk's activity: a tinted icon and its label.
AbstractButton {
    id: root
    property string label: ""
    property string iconName: ""
    property string role: "primary"
    readonly property color tint: ZorvaneTheme.palette[role] !== undefined ? ZorvaneTheme.palette[role]
                                                                            : ZorvaneTheme.palette.primary
    signal tapped()
    onClicked: tapped()
    Accessible.name: label
    padding: 14
    background: Rectangle {
        radius: 14
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, ZorvaneTheme.dark ? 0.18 : 0.10)
        border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.35)
    }
    contentItem: RowLayout {
        spacing: 8
        ZorvaneIcon { name: root.iconName; color: root.tint }
        Label {
            text: root.label
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
