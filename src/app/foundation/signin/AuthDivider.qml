import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// A thin line, a word, a thin line.
RowLayout {
    id: root
    property string label: "ou"
    spacing: 14
    Layout.fillWidth: true

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 0.8
        color: Qt.rgba(ZorvaneTheme.palette.border.r, ZorvaneTheme.palette.border.g, ZorvaneTheme.palette.border.b, 0.6)
    }
    Label {
        text: root.label
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.caption.font
        color: ZorvaneTheme.palette.textSecondary
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 0.8
        color: Qt.rgba(ZorvaneTheme.palette.border.r, ZorvaneTheme.palette.border.g, ZorvaneTheme.palette.border.b, 0.6)
    }
}
