import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// A section title of the cash-point network page.
Label {
    textFormat: Text.PlainText
    font.pixelSize: 17
    font.bold: true
    wrapMode: Text.Wrap
    color: ZorvaneTheme.palette.textPrimary
    Layout.fillWidth: true
    Layout.topMargin: 4
}
