import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A text button of the authentication pages, readable in both themes.
Button {
    id: root
    property string iconName: ""
    property string colorRole: "accent"
    property bool bold: false

    flat: true
    Accessible.name: text
    contentItem: Row {
        spacing: 6
        opacity: root.enabled ? 1 : 0.45
        ZorvaneIcon {
            visible: root.iconName.length > 0
            name: root.iconName
            size: 18
            color: ZorvaneTheme.palette[root.colorRole]
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: root.text
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette[root.colorRole]
            font.family: ZorvaneTheme.text.bodySmall.font.family
            font.pixelSize: ZorvaneTheme.text.bodySmall.font.pixelSize
            font.bold: root.bold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        radius: 10
        color: root.hovered ? Qt.rgba(ZorvaneTheme.palette.accent.r, ZorvaneTheme.palette.accent.g,
                                      ZorvaneTheme.palette.accent.b, 0.08) : "transparent"
    }
}
