import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Tontines

// A status word as a rounded pill in its status colour: from the word
// itself (`status`), or from a label and role already worked out.
Rectangle {
    id: root
    property string status: ""
    property string label: status.length > 0 ? TontineFormat.statusLabel(status) : ""
    property string role: status.length > 0 ? TontineFormat.statusRole(status) : "info"
    readonly property color tone: ZorvaneTheme.palette[role] !== undefined ? ZorvaneTheme.palette[role]
                                                                           : ZorvaneTheme.palette.info
    implicitWidth: chipText.implicitWidth + 20
    implicitHeight: chipText.implicitHeight + 8
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
    Label {
        id: chipText
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.ExtraBold
        color: root.tone
    }
}
