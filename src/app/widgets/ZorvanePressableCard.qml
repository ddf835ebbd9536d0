import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// A card on the surface with its outline that opens something as a whole
// while `tappable`: beneath its texts a tile, the Tab stop that a click,
// Return, Enter and Space press, read by a screen reader as a button named
// by `title`. Not tappable, it is a card of texts only.
//     ZorvanePressableCard { title: card.title; onTapped: …; ColumnLayout { … } }
Rectangle {
    id: root
    property bool tappable: true
    property string title: ""
    signal tapped()

    radius: 16
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border

    ZorvaneTile {
        objectName: "pressable-card-tile"
        anchors.fill: parent
        visible: root.tappable
        radius: root.radius
        text: root.title
        onClicked: root.tapped()
    }
}
