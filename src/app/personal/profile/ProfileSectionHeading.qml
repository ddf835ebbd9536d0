import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// A section title and, when given, its subtitle.
ColumnLayout {
    id: root
    property string title: ""
    property string subtitle: ""
    spacing: 2
    Layout.fillWidth: true
    Layout.topMargin: 8
    Label { text: root.title; textFormat: Text.PlainText; font.pixelSize: 17; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true; wrapMode: Text.Wrap }
    Label { visible: root.subtitle.length > 0; text: root.subtitle; textFormat: Text.PlainText; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true; wrapMode: Text.Wrap }
}
