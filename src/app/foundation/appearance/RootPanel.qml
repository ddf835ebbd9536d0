import QtQuick
import Zorvane.Theme

// A panel of the root workspace: the surface colour, corner radius 20, no
// border, no shadow; its content sits within `padding` and is clipped.
Item {
    id: root
    objectName: "root-panel"
    property real padding: 16
    default property alias content: inner.data

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: ZorvaneTheme.palette.surface
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
        clip: true
    }
}
