import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The time of day of a moment, hour and minute in 24-hour form, Kinshasa
// wall clock; `chosen` on OK, nothing on cancel.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "zorvane-time-picker"
    property int hour: 0
    property int minute: 0
    signal chosen(int hour, int minute)

    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    title: "Heure (Kinshasa)"
    modal: true
    width: Math.min(360, (Overlay.overlay ? Overlay.overlay.width : 360) - 32)
    anchors.centerIn: Overlay.overlay
    padding: 20
    standardButtons: Dialog.Cancel | Dialog.Ok
    // The style names its buttons in English: ours are French.
    Component.onCompleted: standardButton(Dialog.Cancel).text = "Annuler"
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    function two(n) { return (n < 10 ? "0" : "") + n }
    readonly property var hours: Array.from({ length: 24 }, (_, i) => two(i))
    readonly property var minutes: Array.from({ length: 60 }, (_, i) => two(i))

    contentItem: RowLayout {
        spacing: 12
        ZorvaneComboBox {
            id: hourBox
            objectName: "zorvane-time-hour"
            label: "Heure"
            model: root.hours
            currentIndex: root.hour
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            id: minuteBox
            objectName: "zorvane-time-minute"
            label: "Minute"
            model: root.minutes
            currentIndex: root.minute
            Layout.fillWidth: true
        }
    }
    onAccepted: root.chosen(hourBox.currentIndex, minuteBox.currentIndex)
}
