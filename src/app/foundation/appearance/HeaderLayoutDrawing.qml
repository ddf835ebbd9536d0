import QtQuick

// A 53 by 34 drawing of a profile header layout in one colour.
Item {
    id: root
    property string layout: "banner"
    property color tint: "black"
    implicitWidth: 53
    implicitHeight: 34

    readonly property point portrait: layout === "centered" ? Qt.point(26.5, 10)
                                     : layout === "split" ? Qt.point(40, 16) : Qt.point(14, 11)
    readonly property var bar: layout === "centered" ? [16, 21, 21] : layout === "split" ? [8, 13, 20] : [8, 21, 25]

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.13)
        border.width: 1
        border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.54)
    }
    Rectangle {
        visible: root.layout === "banner"
        x: 1; y: 1; width: 51; height: 10
        radius: 4
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.13)
    }
    Rectangle {
        x: root.portrait.x - 5.5; y: root.portrait.y - 5.5; width: 11; height: 11
        radius: 5.5
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.8)
    }
    Rectangle {
        x: root.bar[0]; y: root.bar[1]; width: root.bar[2]; height: 2
        radius: 1
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.8)
    }
    Rectangle {
        x: root.bar[0] + (root.layout === "centered" ? 4 : 0); y: root.bar[1] + 5
        width: 0.62 * root.bar[2]; height: 2
        radius: 1
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.8)
    }
}
