import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A secondary action of the cash pages: outlined, or plain text with
// `flatStyle`; `selected` fills it (a chosen segment).
Button {
    id: root
    property bool flatStyle: false
    property bool selected: false
    property string iconName: ""
    property color tone: ZorvaneTheme.palette.primary

    leftPadding: 14
    rightPadding: 14
    topPadding: 10
    bottomPadding: 10
    Accessible.name: text
    background: Rectangle {
        radius: 12
        color: root.selected ? root.tone
                             : root.down || root.hovered ? Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.12)
                                                         : "transparent"
        border.width: root.flatStyle ? 0 : 1
        border.color: root.selected ? root.tone : Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.6)
        opacity: root.enabled ? 1 : 0.5
    }
    contentItem: RowLayout {
        spacing: 8
        ZorvaneIcon {
            visible: root.iconName.length > 0
            name: root.iconName
            size: 18
            color: root.selected ? ZorvaneTheme.palette.onBrand : root.tone
        }
        Label {
            text: root.text
            textFormat: Text.PlainText
            font.bold: true
            color: root.selected ? ZorvaneTheme.palette.onBrand : root.tone
            opacity: root.enabled ? 1 : 0.7
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
