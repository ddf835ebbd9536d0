import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// The empty state of a report panel: one centred line.
Label {
    textFormat: Text.PlainText
    color: ZorvaneTheme.dark ? "white" : ZorvaneTheme.palette.textPrimary
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    Layout.fillWidth: true
}
