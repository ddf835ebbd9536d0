import QtQuick

// Its content takes the full width up to maxWidth, centred, at the top.
Item {
    id: root
    property real maxWidth: 760
    default property alias content: inner.data
    implicitHeight: inner.childrenRect.height

    Item {
        id: inner
        width: Math.min(root.width, root.maxWidth)
        height: root.height
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
