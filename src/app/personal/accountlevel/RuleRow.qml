import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A label at the left taking the free width and its value at the right,
// bold, right-aligned and wrapping.
Item {
    id: root
    property string label: ""
    property string value: ""
    implicitWidth: 240
    implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight) + 4

    Label {
        id: valueText
        anchors.right: parent.right
        width: Math.min(implicitWidth, root.width * 0.55)
        text: root.value
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.WordWrap
    }
    Label {
        id: labelText
        anchors.left: parent.left
        width: Math.max(40, root.width - valueText.width - 12)
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.WordWrap
    }
}
