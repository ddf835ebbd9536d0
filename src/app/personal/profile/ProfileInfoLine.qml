import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// A label in small secondary text over its selectable value; a rule unless last.
ColumnLayout {
    id: root
    property string label: ""
    property string value: ""
    property bool last: false
    spacing: 4
    Layout.fillWidth: true
    Label { text: root.label; textFormat: Text.PlainText; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
    TextEdit {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: root.value
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: ZorvaneTheme.palette.textPrimary
        selectionColor: ZorvaneTheme.palette.accent
        font.pixelSize: 15
        Layout.fillWidth: true
    }
    Rectangle { visible: !root.last; height: 1; color: ZorvaneTheme.palette.border; Layout.fillWidth: true; Layout.topMargin: 6 }
}
