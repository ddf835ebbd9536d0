import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One entry of a bottom sheet: icon, label and a trailing mark.
ZorvaneItemDelegate {
    id: root
    property string iconName: ""
    property color iconColor: ZorvaneTheme.palette.icon
    property bool selectedEntry: false
    // "check", "chevron_right" or empty.
    property string trailing: ""

    width: parent ? parent.width : 320
    highlighted: selectedEntry
    Accessible.name: text
    contentItem: RowLayout {
        spacing: 14
        ZorvaneIcon { name: root.iconName; color: root.selectedEntry ? ZorvaneTheme.palette.primary : root.iconColor; size: 20 }
        Label {
            textFormat: Text.PlainText
            text: root.text
            color: root.selectedEntry ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textPrimary
            font.bold: root.selectedEntry
            Layout.fillWidth: true
            elide: Text.ElideRight
        }
        ZorvaneIcon {
            visible: root.trailing.length > 0
            name: root.trailing
            color: root.selectedEntry ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
            size: 16
        }
    }
}
