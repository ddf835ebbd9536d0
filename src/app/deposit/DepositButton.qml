import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The cash-in pages' secondary buttons: "text" (a link in the primary
// colour), "outlined", or "tonal" (tinted, the page's main secondary
// action); `selected` fills it (a chosen currency), `busy` shows a small
// spinner in place of the icon.
Button {
    id: root
    property string kind: "text"
    property string iconName: ""
    property bool selected: false
    property bool busy: false
    readonly property color tone: ZorvaneTheme.palette.primary
    readonly property color ink: selected ? ZorvaneTheme.palette.onBrand : tone

    leftPadding: 14
    rightPadding: 14
    topPadding: kind === "text" ? 6 : 10
    bottomPadding: kind === "text" ? 6 : 10
    Accessible.name: text
    background: Rectangle {
        radius: 12
        opacity: root.enabled ? 1 : 0.5
        color: root.selected ? root.tone
             : root.kind === "tonal" ? Qt.rgba(root.tone.r, root.tone.g, root.tone.b, root.down ? 0.24 : 0.14)
             : root.down || root.hovered ? Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.10) : "transparent"
        border.width: root.kind === "outlined" || root.selected ? 1 : 0
        border.color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.6)
    }
    contentItem: RowLayout {
        spacing: 8
        opacity: root.enabled ? 1 : 0.5
        Item { Layout.fillWidth: true }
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
            color: root.ink
        }
        Label {
            text: root.text
            color: root.ink
            font.bold: root.kind !== "text"
        }
        Item { Layout.fillWidth: true }
    }
}
