import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A tappable tile of the dashboard's quick actions: an icon above a label of
// at most two lines, tinted with the action's palette role.
ZorvaneItemDelegate {
    id: root
    property string iconName: ""
    property string label: ""
    property string role: "primary"
    readonly property color tint: ZorvaneTheme.palette[role] !== undefined ? ZorvaneTheme.palette[role]
                                                                           : ZorvaneTheme.palette.primary
    implicitHeight: 96
    Accessible.name: AccessibleText.spoken(label)
    background: Rectangle {
        radius: 16
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.hovered ? 0.18 : 0.10)
    }
    contentItem: ColumnLayout {
        spacing: 6
        ZorvaneIcon { name: root.iconName; size: 28; color: root.tint; Layout.alignment: Qt.AlignHCenter }
        Label {
            text: root.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
    }
}
