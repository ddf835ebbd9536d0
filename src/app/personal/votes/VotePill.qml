import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A rounded pill whose colour tells a status: pale fill, border, text.
Rectangle {
    id: root
    property string text: ""
    property string role: "primary"
    readonly property color tint: roles.of(role)
    VoteRoleColor { id: roles }
    radius: height / 2
    implicitWidth: label.implicitWidth + 18
    implicitHeight: label.implicitHeight + 12
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.14)
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.34)
    Label {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: root.text
        color: root.tint
        font.pixelSize: 12
        font.bold: true
    }
}
