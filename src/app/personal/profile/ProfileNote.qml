import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

Label {
    textFormat: Text.PlainText
    font.pixelSize: 12
    color: ZorvaneTheme.palette.textSecondary
    wrapMode: Text.Wrap
    Layout.fillWidth: true
}
