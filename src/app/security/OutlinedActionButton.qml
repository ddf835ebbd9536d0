import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A secondary action of the security pages, outlined in the accent colour;
// `selected` fills it (a chosen tab). `iconName` and `busy` put a symbol or
// a small spinner before the text.
Button {
    id: root
    property bool selected: false
    property bool busy: false
    property string iconName: ""
    property color tone: ZorvaneTheme.palette.accent

    leftPadding: 14
    rightPadding: 14
    topPadding: 8
    bottomPadding: 8
    Accessible.name: text
    background: Rectangle {
        radius: 12
        color: root.selected ? root.tone
                             : root.down ? Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.12) : "transparent"
        border.color: root.selected ? root.tone : Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.6)
        opacity: root.enabled ? 1 : 0.5
    }
    contentItem: RowLayout {
        spacing: 8
        BusyIndicator {
            visible: root.busy
            running: visible
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
        }
        ZorvaneIcon {
            visible: !root.busy && root.iconName.length > 0
            name: root.iconName
            size: 18
            color: root.selected ? "white" : root.tone
        }
        Label {
            text: root.text
            textFormat: Text.PlainText
            font.bold: true
            color: root.selected ? "white" : root.tone
            opacity: root.enabled ? 1 : 0.7
        }
    }
}
