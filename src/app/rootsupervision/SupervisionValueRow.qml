import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// A label taking the free width and its value, bold, right-aligned and
// selectable.
RowLayout {
    id: row
    property string label: ""
    property string value: ""
    spacing: 12
    Layout.fillWidth: true
    Label {
        text: row.label
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    TextMetrics {
        id: valueMetrics
        font: valueText.font
        text: row.value
    }
    TextEdit {
        id: valueText
        text: row.value
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        font.bold: true
        font.pixelSize: 14
        color: ZorvaneTheme.palette.textPrimary
        horizontalAlignment: TextEdit.AlignRight
        Layout.preferredWidth: Math.ceil(valueMetrics.advanceWidth) + 2
        Layout.maximumWidth: row.width * 0.6
    }
}
