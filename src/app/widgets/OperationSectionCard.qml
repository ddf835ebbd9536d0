import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// A section of an operation flow on the surface card decoration (the
// palette's card with its light outline under a glass appearance, else the
// surface), read again at every change of theme.
Rectangle {
    id: root
    property real padding: 16
    default property alias content: inner.data
    readonly property boxDecoration look: (ZorvaneTheme.palette, ZorvaneDecorations.surfaceCard(ZorvaneTheme, 18))
    radius: look.radius
    color: look.color
    border.color: look.borderWidth > 0 ? look.borderColor : ZorvaneTheme.palette.border
    border.width: 1
    implicitWidth: 320
    implicitHeight: inner.childrenRect.height + 2 * padding

    // Above whatever a card puts beneath its content (a tile that opens it).
    Item {
        id: inner
        z: 1
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
