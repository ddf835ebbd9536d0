import QtQuick
import Zorvane.Theme

// A plain card of the QR pages around its content: white when `white` is
// set (a code must stand on white to be read), the surface colour otherwise.
Rectangle {
    id: root
    property real padding: 20
    property bool white: true
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding
    radius: 24
    color: white ? "#FFFFFF" : ZorvaneTheme.palette.surface

    Item {
        id: holder
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        height: childrenRect.height
    }
}
