import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// An action of the protection pages and dialogs, outlined in the accent
// colour; `highlighted` (or `checked`) fills it.
Button {
    id: root
    readonly property bool filled: highlighted || checked
    property color tone: ZorvaneTheme.palette.accent

    leftPadding: 14
    rightPadding: 14
    topPadding: 8
    bottomPadding: 8
    Accessible.name: text
    background: Rectangle {
        implicitHeight: 40
        radius: 12
        color: root.filled ? root.tone
                           : root.down ? Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.12) : "transparent"
        border.color: root.filled ? root.tone : Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.6)
        opacity: root.enabled ? 1 : 0.45
    }
    contentItem: Label {
        text: root.text
        textFormat: Text.PlainText
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        color: root.filled ? ZorvaneTheme.palette.onBrand : root.tone
        opacity: root.enabled ? 1 : 0.7
    }
}
