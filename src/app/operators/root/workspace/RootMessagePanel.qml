import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// A root panel with an icon and a message in bold: the error panel (warning
// icon in the warning colour) or the empty panel (inbox icon).
RootPanel {
    id: root
    objectName: warning ? "root-error-panel" : "root-empty-panel"
    property string text: ""
    property bool warning: false
    padding: 16
    implicitHeight: row.implicitHeight + 32

    RowLayout {
        id: row
        width: parent.width
        spacing: 10
        ZorvaneIcon {
            name: root.warning ? "warning" : "inbox"
            color: root.warning ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.textSecondary
        }
        Label {
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            font.weight: Font.Bold
            Layout.fillWidth: true
        }
    }
}
