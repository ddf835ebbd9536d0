import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// The identity completion bar: a track, the filled part on the fixed
// milestone scale (red to green, laid over the whole width so the colour at
// its end is the colour of the value) and a shine that sweeps over it while
// the profile is incomplete.
Item {
    id: root
    property real value: 0
    property real radius: 0
    property bool animationsAllowed: true
    readonly property real clamped: Math.max(0, Math.min(1, isNaN(value) ? 0 : value))
    readonly property bool shineRunning: shine.running

    implicitHeight: 5
    implicitWidth: 200
    clip: true

    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Informations du profil renseignées"
    Accessible.description: ProfileProgress.percentText(root.clamped)

    Rectangle {
        id: track
        anchors.fill: parent
        visible: root.width > 0 && root.height > 0
        radius: root.radius
        color: ZorvaneTheme.palette.border
        clip: true

        Item {
            id: filled
            width: track.width * root.clamped
            height: track.height
            clip: true
            visible: width > 0
            Rectangle {
                width: track.width
                height: track.height
                radius: root.radius
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: ProfileProgress.stops[0].position; color: ProfileProgress.stops[0].color }
                    GradientStop { position: ProfileProgress.stops[1].position; color: ProfileProgress.stops[1].color }
                    GradientStop { position: ProfileProgress.stops[2].position; color: ProfileProgress.stops[2].color }
                    GradientStop { position: ProfileProgress.stops[3].position; color: ProfileProgress.stops[3].color }
                    GradientStop { position: ProfileProgress.stops[4].position; color: ProfileProgress.stops[4].color }
                    GradientStop { position: ProfileProgress.stops[5].position; color: ProfileProgress.stops[5].color }
                    GradientStop { position: ProfileProgress.stops[6].position; color: ProfileProgress.stops[6].color }
                    GradientStop { position: ProfileProgress.stops[7].position; color: ProfileProgress.stops[7].color }
                }
            }
        }

        Item {
            id: shineArea
            width: root.clamped === 0 ? track.width : track.width * root.clamped
            height: track.height
            clip: true
            visible: shine.running && shine.t > 0 && shine.t < 1
            Rectangle {
                readonly property real band: shineArea.width * 0.4
                x: (shineArea.width + band) * shine.t - band
                width: band
                height: shineArea.height
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#00FFFFFF" }
                    GradientStop { position: 0.5; color: "#80FFFFFF" }
                    GradientStop { position: 1; color: "#00FFFFFF" }
                }
            }
        }
    }

    NumberAnimation {
        id: shine
        property real t: 0
        target: shine
        property: "t"
        from: 0
        to: 1
        duration: 1800
        loops: Animation.Infinite
        running: root.clamped < 1 && root.animationsAllowed && root.visible
        onRunningChanged: if (!running) shine.t = 0
    }
}
