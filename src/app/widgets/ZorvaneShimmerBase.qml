import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// Sweeps a light band over its content while enabled: plain items and an
// animation, so it draws on the software renderer too.
Item {
    id: root
    default property alias content: holder.data
    clip: true

    Item { id: holder; anchors.fill: parent }

    Rectangle {
        id: band
        visible: root.enabled
        width: Math.max(60, root.width * 0.35)
        height: root.height
        opacity: ZorvaneTheme.dark ? 0.18 : 0.45
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: ZorvaneTheme.dark ? Qt.lighter(ZorvaneTheme.palette.surfaceAlt, 1.25) : Qt.lighter(ZorvaneTheme.palette.surfaceAlt, 1.06) }
            GradientStop { position: 1.0; color: "transparent" }
        }
        NumberAnimation on x {
            running: root.enabled && root.visible
            from: -band.width
            to: root.width
            duration: 1400
            loops: Animation.Infinite
        }
    }
}
