import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A counter of a structure dashboard: the icon in a small square tinted
// with the card's palette role, the value as a heading and the label as a
// caption, on the surface colour with a thin outline.
Rectangle {
    id: root
    property string iconName: "info"
    property string label: ""
    property string value: ""
    property string role: "primary"
    readonly property color tint: ZorvaneTheme.color(role)

    radius: 16
    color: ZorvaneTheme.palette.surface
    border.width: 1
    border.color: ZorvaneTheme.dark ? Qt.rgba(1, 1, 1, 0.10) : ZorvaneTheme.palette.secondary200
    implicitHeight: column.implicitHeight + 28

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 6
        Rectangle {
            implicitWidth: 36
            implicitHeight: 36
            radius: 10
            color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.14)
            ZorvaneIcon { anchors.centerIn: parent; name: root.iconName; color: root.tint; size: 20 }
        }
        Label {
            text: root.value
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.h3.font
            color: ZorvaneTheme.dark ? "white" : ZorvaneTheme.palette.textPrimary
            // A long amount in a narrow tile shrinks before it is cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            text: root.label
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.caption.font
            color: ZorvaneTheme.palette.secondary400
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
