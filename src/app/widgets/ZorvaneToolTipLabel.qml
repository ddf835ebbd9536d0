import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// The text of a tool tip, shown as written (never read as markup).
Label {
    required property ToolTip tip
    text: tip.text
    textFormat: Text.PlainText
    font: tip.font
    wrapMode: Text.Wrap
    color: ZorvaneTheme.palette.textPrimary
}
