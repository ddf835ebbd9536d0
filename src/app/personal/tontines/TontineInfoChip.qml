import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A warning pill: an icon and a short text, only as wide as it needs.
Rectangle {
    id: root
    property string iconName: "info"
    property string text: ""
    readonly property color tone: ZorvaneTheme.palette.warning
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 10
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.24)
    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 6
        ZorvaneIcon { name: root.iconName; size: 16; color: root.tone }
        Label {
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.ExtraBold
            color: root.tone
        }
    }
}
