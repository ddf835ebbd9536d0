import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// A label taking the free width and its value, bold and right-aligned,
// on one line.
Item {
    id: row
    property string label: ""
    property string value: ""
    implicitHeight: Math.max(nameText.implicitHeight, valueText.implicitHeight)
    Layout.fillWidth: true
    Label {
        id: valueText
        anchors.right: parent.right
        anchors.top: parent.top
        text: row.value
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: 14
        color: ZorvaneTheme.palette.textPrimary
        horizontalAlignment: Text.AlignRight
    }
    Label {
        id: nameText
        anchors.left: parent.left
        anchors.right: valueText.left
        anchors.rightMargin: 12
        anchors.top: parent.top
        text: row.label
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
    }
}
