import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A label in a tone's colour on a faint tint of it.
Label {
    id: root
    property string tone: "neutral"
    readonly property color toneColor: tone === "verified" || tone === "success" ? ZorvaneTheme.palette.success
        : tone === "pending" ? ZorvaneTheme.palette.warning
        : tone === "rejected" || tone === "danger" ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.textSecondary
    textFormat: Text.PlainText
    color: toneColor
    font.pixelSize: 12
    font.bold: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    background: Rectangle { radius: height / 2; color: Qt.rgba(root.toneColor.r, root.toneColor.g, root.toneColor.b, 0.14) }
}
