import QtQuick
import Zorvane.Theme

// A text in one of the theme's text styles and colour roles, both by name,
// shown as written: what it shows is often a name or a label from the
// service, and a text that reads markup would draw someone else's tags.
Text {
    textFormat: Text.PlainText
    property string textStyle: "body"
    property string colorRole: "textPrimary"

    font: ZorvaneTheme.text[textStyle].font
    lineHeight: ZorvaneTheme.text[textStyle].lineHeight
    lineHeightMode: Text.ProportionalHeight
    // balanceAmount is always white.
    color: textStyle === "balanceAmount" ? ZorvaneTheme.text.balanceAmount.color : ZorvaneTheme.palette[colorRole]
}
