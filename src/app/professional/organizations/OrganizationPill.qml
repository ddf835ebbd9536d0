import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A short status text in its colour on a light tint of it.
Rectangle {
    id: root
    property string text: ""
    // A palette role (success, danger, warning, primary, secondary) or a colour.
    property string role: "secondary"
    readonly property color tint: {
        const p = ZorvaneTheme.palette
        switch (role) {
        case "success": return p.success
        case "danger": return p.danger
        case "warning": return p.warning
        case "primary": return p.primary
        case "secondary": case "": return p.secondary400
        default: return role
        }
    }
    radius: 8
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
    implicitWidth: pillText.implicitWidth + 14
    implicitHeight: pillText.implicitHeight + 6
    Label {
        id: pillText
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.bold: true
        color: root.tint
    }
}
