import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// The Zorvane logo, or its letter when the image is missing.
Item {
    id: root
    property real size: 48
    width: size
    height: size
    Accessible.role: Accessible.Graphic
    Accessible.name: "Zorvane"

    Image {
        anchors.fill: parent
        visible: WidgetStyle.logoUrl.toString().length > 0
        source: WidgetStyle.logoUrl
        fillMode: Image.PreserveAspectFit
        sourceSize.width: root.size
        sourceSize.height: root.size
    }
    Rectangle {
        anchors.fill: parent
        visible: WidgetStyle.logoUrl.toString().length === 0
        radius: root.size / 4
        color: ZorvaneTheme.palette.primary
        Text {
            anchors.centerIn: parent
            text: "Z"
            font.pixelSize: root.size * 0.6
            font.bold: true
            color: ZorvaneTheme.palette.onBrand
        }
    }
}
