import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A small icon and one line of text, cut with an ellipsis: the branch, the
// fee and the expiry of a bank ticket card.
Rectangle {
    id: root
    property string iconName: ""
    property string text: ""
    radius: 8
    color: ZorvaneTheme.palette.surfaceAlt
    border.width: 1
    border.color: ZorvaneTheme.palette.border
    implicitHeight: row.implicitHeight + 8
    implicitWidth: row.implicitWidth + 16
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4
        ZorvaneIcon { name: root.iconName; size: 14; color: ZorvaneTheme.palette.textSecondary }
        Label {
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
}
