import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One action of the balance card: a white-tinted tile 96 wide, its white
// icon above a bold white label of at most two lines.
Rectangle {
    id: root
    property string iconName: ""
    property string label: ""
    // What it acts on, read after its name (the balance it stands under).
    property string subject: ""
    signal tapped()

    width: 96
    radius: 14
    color: Qt.rgba(1, 1, 1, area.hovered ? 0.24 : 0.16)
    implicitHeight: column.implicitHeight + 20

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 12
        spacing: 6
        ZorvaneIcon { name: root.iconName; color: "white"; Layout.alignment: Qt.AlignHCenter }
        Label {
            text: root.label
            textFormat: Text.PlainText
            color: "white"
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
    ZorvaneTile {
        id: area
        anchors.fill: parent
        radius: root.radius
        text: root.label
        Accessible.description: root.subject
        onClicked: root.tapped()
    }
}
