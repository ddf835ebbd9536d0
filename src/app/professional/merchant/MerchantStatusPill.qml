import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A capsule with an icon and one line of text in one colour.
Rectangle {
    id: root
    property string text: ""
    property string iconName: ""
    property color tint: ZorvaneTheme.palette.info

    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.30)
    border.width: 1
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 4
        ZorvaneIcon {
            visible: root.iconName.length > 0
            name: root.iconName
            size: 15
            color: root.tint
        }
        Label {
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: root.tint
        }
    }
}
