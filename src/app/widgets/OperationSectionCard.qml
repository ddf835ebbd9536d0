import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// A section of an operation flow on the surface card.
Rectangle {
    id: root
    property real padding: 16
    default property alias content: inner.data
    radius: 18
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    implicitWidth: 320
    implicitHeight: inner.childrenRect.height + 2 * padding

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
