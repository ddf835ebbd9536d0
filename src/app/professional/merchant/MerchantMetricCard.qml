import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One figure of the point of sale's summary on the surface card.
Rectangle {
    id: root
    property string iconName: ""
    property string label: ""
    property string value: ""
    property color tint: ZorvaneTheme.palette.primary
    readonly property boxDecoration look: (ZorvaneTheme.palette, ZorvaneDecorations.surfaceCard(ZorvaneTheme, 16))

    color: look.color
    radius: look.radius
    border.color: look.borderColor
    border.width: look.borderWidth
    implicitHeight: row.implicitHeight + 32
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + value

    ZorvaneShadow { anchors.fill: parent; z: -1; radius: parent.radius; shadows: root.look.shadows }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        ZorvaneIcon {
            name: root.iconName
            size: 26
            color: root.tint
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                textFormat: Text.PlainText
                text: root.label
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                objectName: "merchant-metric-value"
                textFormat: Text.PlainText
                text: root.value
                font.pixelSize: 18
                font.bold: true
                color: root.tint
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }
}
