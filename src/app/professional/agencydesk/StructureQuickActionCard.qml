import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A quick action of a structure dashboard: the icon in the card's colour
// above its bold label (two lines at most), on that colour at 6 % with a
// border at 15 %, at least 112 high. The whole card takes the tap.
Rectangle {
    id: root
    property string iconName: "info"
    property string label: ""
    property string role: "primary"
    // What it acts on, read after its name (the structure whose dashboard
    // it stands on): the same action under the balance says its own.
    property string subject: ""
    readonly property color tint: ZorvaneTheme.color(role)
    signal tapped()

    radius: 16
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.06)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)
    implicitHeight: Math.max(112, column.implicitHeight + 24)

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 8
        ZorvaneIcon { name: root.iconName; color: root.tint; size: 28; Layout.alignment: Qt.AlignHCenter }
        Label {
            text: root.label
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
    ZorvaneTile {
        anchors.fill: parent
        radius: root.radius
        text: root.label
        Accessible.description: root.subject
        onClicked: root.tapped()
    }
}
