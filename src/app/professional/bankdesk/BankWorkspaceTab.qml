import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A workspace tab of the bank desk: icon, label (bold when selected, in a
// primary frame) and an optional warning-coloured badge.
AbstractButton {
    id: root
    property string label: ""
    property string iconName: ""
    property string badge: ""
    property bool selected: false
    signal tapped()
    onClicked: tapped()
    Accessible.name: label
    padding: 10
    leftPadding: 14
    rightPadding: 14

    background: Rectangle {
        radius: 12
        color: root.selected ? Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g,
                                       ZorvaneTheme.palette.primary.b, 0.10)
                             : ZorvaneTheme.palette.surface
        border.width: root.selected ? 2 : 1
        border.color: root.selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
    }
    contentItem: RowLayout {
        spacing: 6
        ZorvaneIcon { name: root.iconName; size: 18; color: root.selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.icon }
        Label {
            text: root.label
            textFormat: Text.PlainText
            font.bold: root.selected
            color: ZorvaneTheme.palette.textPrimary
        }
        Rectangle {
            visible: root.badge.length > 0
            implicitWidth: Math.max(20, badgeText.implicitWidth + 10)
            implicitHeight: 20
            radius: 10
            color: ZorvaneTheme.palette.warning
            Label {
                id: badgeText
                anchors.centerIn: parent
                text: root.badge
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.bold: true
                color: "#FFFFFF"
            }
        }
    }
}
