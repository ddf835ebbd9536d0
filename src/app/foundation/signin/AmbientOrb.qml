import QtQuick
import QtQuick.Shapes

// A soft round glow: a radial gradient over three colours.
Shape {
    id: root
    property real size: 300
    property var colors: ["transparent", "transparent", "transparent"]

    width: size
    height: size

    ShapePath {
        strokeWidth: -1
        strokeColor: "transparent"
        fillGradient: RadialGradient {
            centerX: root.size / 2
            centerY: root.size / 2
            centerRadius: root.size / 2
            focalX: centerX
            focalY: centerY
            GradientStop { position: 0.0; color: root.colors[0] }
            GradientStop { position: 0.5; color: root.colors[1] }
            GradientStop { position: 1.0; color: root.colors[2] }
        }
        startX: root.size / 2
        startY: 0
        PathArc { x: root.size / 2; y: root.size; radiusX: root.size / 2; radiusY: root.size / 2 }
        PathArc { x: root.size / 2; y: 0; radiusX: root.size / 2; radiusY: root.size / 2 }
    }
}
