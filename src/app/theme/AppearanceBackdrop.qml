import QtQuick
import QtQuick.Shapes
import Zorvane.Theme

// Paints the appearance behind a page, bottom to top: the ambient gradient
// (when `ambient`), the glass glow and the background graphic in thin lines
// of the accent colour, then the page. With no graphic and no glass there is
// no painter at all.
Item {
    id: root
    objectName: "appearance-backdrop"
    property bool ambient: true
    // The theme it paints: the application's, or the subtree theme of a
    // preview.
    property ZorvaneThemeView theme: ZorvaneTheme
    default property alias content: page.data

    readonly property string graphic: root.theme.backgroundGraphic
    readonly property bool glass: root.theme.glass
    readonly property bool painted: AppearanceBackdropShapes.paints(graphic, glass)
    readonly property var ambientStops: root.theme.ambientGradient.stops

    Shape {
        id: ambientLayer
        objectName: "appearance-backdrop-ambient"
        anchors.fill: parent
        visible: root.ambient
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: root.theme.ambientGradient.start.x * ambientLayer.width
                y1: root.theme.ambientGradient.start.y * ambientLayer.height
                x2: root.theme.ambientGradient.end.x * ambientLayer.width
                y2: root.theme.ambientGradient.end.y * ambientLayer.height
                GradientStop { position: root.ambientStops[0].position; color: root.ambientStops[0].color }
                GradientStop { position: root.ambientStops[1].position; color: root.ambientStops[1].color }
                GradientStop { position: root.ambientStops[2].position; color: root.ambientStops[2].color }
                GradientStop { position: root.ambientStops[3].position; color: root.ambientStops[3].color }
            }
            startX: 0
            startY: 0
            PathLine { x: ambientLayer.width; y: 0 }
            PathLine { x: ambientLayer.width; y: ambientLayer.height }
            PathLine { x: 0; y: ambientLayer.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Loader {
        id: painter
        objectName: "appearance-backdrop-painter"
        anchors.fill: parent
        active: root.painted && root.width > 0 && root.height > 0
        sourceComponent: Item {
            id: canvas
            clip: true
            readonly property bool dark: root.theme.dark
            readonly property point glowCentre: AppearanceBackdropShapes.glowCentre(width, height)
            readonly property real glowRadius: AppearanceBackdropShapes.glowRadius(width, height)
            readonly property var glowColors: AppearanceBackdropShapes.glowColors(root.theme.palette.primary, root.theme.palette.accent, dark)
            readonly property bool filled: AppearanceBackdropShapes.filled(root.graphic)
            readonly property color lineColor: AppearanceBackdropShapes.lineColor(root.theme.palette.accent, dark)

            Shape {
                objectName: "appearance-backdrop-glow"
                anchors.fill: parent
                visible: root.glass
                ShapePath {
                    strokeWidth: -1
                    strokeColor: "transparent"
                    fillGradient: RadialGradient {
                        centerX: canvas.glowCentre.x
                        centerY: canvas.glowCentre.y
                        centerRadius: canvas.glowRadius
                        focalX: canvas.glowCentre.x
                        focalY: canvas.glowCentre.y
                        focalRadius: 0
                        GradientStop { position: 0.0; color: canvas.glowColors[0] }
                        GradientStop { position: 0.48; color: canvas.glowColors[1] }
                        GradientStop { position: 1.0; color: canvas.glowColors[2] }
                    }
                    startX: 0
                    startY: 0
                    PathLine { x: canvas.width; y: 0 }
                    PathLine { x: canvas.width; y: canvas.height }
                    PathLine { x: 0; y: canvas.height }
                    PathLine { x: 0; y: 0 }
                }
            }

            Shape {
                objectName: "appearance-backdrop-graphic"
                anchors.fill: parent
                ShapePath {
                    strokeWidth: canvas.filled ? -1 : 1
                    strokeColor: canvas.filled ? "transparent" : canvas.lineColor
                    fillColor: canvas.filled ? canvas.lineColor : "transparent"
                    PathSvg { path: AppearanceBackdropShapes.path(root.graphic, canvas.width, canvas.height) }
                }
            }
        }
    }

    Item {
        id: page
        anchors.fill: parent
    }
}
