import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// A paragraph of a protection page.
Label {
    property bool secondary: true
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: secondary ? ZorvaneTheme.palette.textSecondary : ZorvaneTheme.palette.textPrimary
    Layout.fillWidth: true
}
