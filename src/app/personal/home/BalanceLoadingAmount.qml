import QtQuick
import QtQuick.Controls

// A placeholder the height of an amount, with a light band sweeping across.
Item {
    id: root
    property real barWidth: 180
    property real pixelSize: 32
    implicitWidth: barWidth
    implicitHeight: reserve.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: "Chargement du solde"

    Label {
        id: reserve
        text: "0,00"
        font.pixelSize: root.pixelSize
        font.weight: Font.ExtraBold
        opacity: 0
        Accessible.ignored: true
    }
    Rectangle {
        id: bar
        width: root.barWidth
        height: reserve.implicitHeight * 0.65
        anchors.verticalCenter: parent.verticalCenter
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.18)
        clip: true
        Rectangle {
            id: band
            width: bar.width / 3
            height: bar.height
            color: Qt.rgba(1, 1, 1, 0.22)
            NumberAnimation on x {
                from: -band.width; to: bar.width
                duration: 1500
                loops: Animation.Infinite
                running: root.visible
            }
        }
    }
}
