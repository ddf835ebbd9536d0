import QtQuick
import Zorvane.Theme

// A text in one of the theme's text styles and colour roles, both by name.
Text {
    property string textStyle: "body"
    property string colorRole: "textPrimary"

    font: ZorvaneTheme.text[textStyle].font
    lineHeight: ZorvaneTheme.text[textStyle].lineHeight
    lineHeightMode: Text.ProportionalHeight
    // balanceAmount is always white.
    color: textStyle === "balanceAmount" ? ZorvaneTheme.text.balanceAmount.color : ZorvaneTheme.palette[colorRole]
}
