import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// What a viewer who may not read the page sees, and nothing else.
Label {
    objectName: "revenue-refusal"
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    horizontalAlignment: Text.AlignHCenter
    color: ZorvaneTheme.palette.textSecondary
    Layout.fillWidth: true
    Layout.topMargin: 48
}
