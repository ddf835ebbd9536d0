import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// One label and value line of a quote, a summary or a receipt.
RowLayout {
    id: root
    property string label: ""
    property string value: ""
    property bool strong: false

    spacing: 12
    Label {
        textFormat: Text.PlainText
        text: root.label
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
    Label {
        textFormat: Text.PlainText
        text: root.value
        color: root.strong ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textPrimary
        font.weight: root.strong ? Font.ExtraBold : Font.DemiBold
        horizontalAlignment: Text.AlignRight
    }
}
