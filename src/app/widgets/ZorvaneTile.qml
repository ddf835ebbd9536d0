import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A tile, card or row that opens something: a Tab stop that Return, Enter
// and Space press as a click does, with the focus ring, read by a screen
// reader as a button named by `text` (what it opens; a tile repeated for
// many records says which one). Its look is its own: the colour, border
// and radius of its frame, and its contentItem.
//     ZorvaneTile { text: "Transférer"; tileColor: "#12443E"; contentItem: Column { … }
//                   onClicked: … }
AbstractButton {
    id: root
    property color tileColor: "transparent"
    property color borderColor: "transparent"
    property real radius: 14
    property ZorvaneThemeView theme: ZorvaneTheme

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: AccessibleText.spoken(text)
    Keys.onPressed: (event) => ButtonKeys.pressAsSpace(root, event, true)
    Keys.onReleased: (event) => ButtonKeys.pressAsSpace(root, event, false)

    background: Rectangle {
        radius: root.radius
        color: root.tileColor
        border.width: root.borderColor.a > 0 ? 1 : 0
        border.color: root.borderColor
    }

    ZorvaneFocusRing {
        control: root
        theme: root.theme
        radius: root.radius + 3
    }
    HoverHandler {
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
    }
}
