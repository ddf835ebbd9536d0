import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One counter of the cash point's overview: an icon tile, the value and its
// label, tinted with a palette role.
Rectangle {
    id: root
    property string iconName: ""
    property string value: ""
    property string label: ""
    property string role: "primary"
    readonly property color tint: ZorvaneTheme.palette[role] !== undefined ? ZorvaneTheme.palette[role]
                                                                           : ZorvaneTheme.palette.primary
    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: ZorvaneTheme.palette.surface
    border.width: 1
    border.color: ZorvaneTheme.palette.border

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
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
            font.pixelSize: 20
            font.bold: true
            // A long amount in a narrow tile shrinks before it is cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            elide: Text.ElideRight
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
}
