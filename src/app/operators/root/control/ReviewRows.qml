import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// The rows of a change review: texts, bold labels, selectable values and
// gaps, stretched to the width.
Column {
    id: root
    property var rows: []
    spacing: 2

    Repeater {
        model: root.rows
        delegate: Item {
            id: row
            required property var modelData
            width: root.width
            implicitHeight: row.modelData.gap > 0 ? row.modelData.gap
                            : row.modelData.selectable ? value.implicitHeight : label.implicitHeight
            Label {
                id: label
                visible: row.modelData.gap === 0 && !row.modelData.selectable
                width: parent.width
                text: row.modelData.text
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.bold: row.modelData.bold
                color: ZorvaneTheme.palette.textPrimary
            }
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                id: value
                visible: row.modelData.gap === 0 && row.modelData.selectable
                width: parent.width
                text: row.modelData.text
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                color: ZorvaneTheme.palette.textPrimary
                selectedTextColor: ZorvaneTheme.palette.surface
                selectionColor: ZorvaneTheme.palette.primary
                font: label.font
            }
        }
    }
}
