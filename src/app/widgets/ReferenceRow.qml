import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// One reference a person copies or reads out at a counter (an account
// number, a bank reference): a full-width box on surfaceAlt with a border
// and a radius of 8, the label in the caption style and textSecondary, and
// below it the value in the subtitle style and textPrimary, selectable.
//
//   ReferenceRow { label: "Compte Zorvane"; value: "243 000000000017"; Layout.fillWidth: true }
//
// Properties: `label` (text), `value` (text, shown as plain text). The row
// takes the width it is given; its height follows the value's wrapping.
Rectangle {
    id: root
    property string label: ""
    property string value: ""

    radius: 8
    color: ZorvaneTheme.palette.surfaceAlt
    border.color: ZorvaneTheme.palette.border
    implicitWidth: 280
    implicitHeight: column.implicitHeight + 20
    Accessible.name: label + " " + value

    ColumnLayout {
        id: column
        x: 12
        y: 10
        width: parent.width - 24
        spacing: 2
        Label {
            text: root.label
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.caption.font
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ZorvaneSelectableText {
            objectName: "reference-row-value"
            text: root.value
            font: ZorvaneTheme.text.subtitle.font
            color: ZorvaneTheme.palette.textPrimary
            selectionColor: ZorvaneTheme.palette.primary
            selectedTextColor: ZorvaneTheme.palette.onBrand
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
        }
    }
}
