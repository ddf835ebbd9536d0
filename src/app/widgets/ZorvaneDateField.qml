import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A day of a form, chosen on the shared day picker, never typed: the field
// reads its label and the day chosen as a person writes it ("07/03/2025");
// a press, Return or Space opens the month grid from `firstDay` to
// `lastDay`, on the day chosen (else on `initialDay`). The form keeps the
// day as the service reads it (`isoDate`, "2025-03-07"); `picked` gives the
// day chosen, month counted from 1, for the form's state to check and keep.
//     ZorvaneDateField { label: "Date limite"; isoDate: form.deadline
//                        onPicked: (year, month, day) => state.pickDeadline(year, month, day) }
Item {
    id: root
    property string label: ""
    property string iconName: "event"
    property string isoDate: ""
    property string errorText: ""
    property date firstDay: new Date()
    property date lastDay: new Date(new Date().getFullYear() + 10, 11, 31, 12)
    property date initialDay: new Date()
    signal picked(int year, int month, int day)

    readonly property date day: isoDate.length > 0 ? Date.fromLocaleString(Qt.locale("C"), isoDate, "yyyy-MM-dd")
                                                   : new Date(NaN)
    readonly property bool hasDay: !isNaN(day.getTime())
    readonly property string dayText: hasDay ? Qt.formatDate(day, "dd/MM/yyyy") : ""

    implicitHeight: field.implicitHeight
    implicitWidth: field.implicitWidth

    ZorvaneTextField {
        id: field
        objectName: root.objectName.length > 0 ? root.objectName + "-text" : ""
        anchors.left: parent.left
        anchors.right: parent.right
        label: root.label
        iconName: root.iconName
        errorText: root.errorText
        readOnly: true
        activeFocusOnTab: false
        placeholderText: "Choisir le jour"
        text: root.dayText
    }
    ZorvaneTile {
        objectName: root.objectName.length > 0 ? root.objectName + "-open" : ""
        anchors.fill: field
        radius: 12
        text: root.label + " : " + (root.hasDay ? root.dayText : "choisir le jour")
        onClicked: root.openPicker()
    }

    function openPicker() {
        picker.initialDay = root.hasDay ? root.day : root.initialDay
        picker.selectedDay = root.hasDay ? root.day : new Date(NaN)
        picker.open()
    }

    ZorvaneDatePicker {
        id: picker
        objectName: root.objectName.length > 0 ? root.objectName + "-picker" : ""
        title: root.label
        // Drawn over the window, as wide as it allows, whatever the width
        // of the field.
        parent: Overlay.overlay
        yearSteps: root.lastDay.getFullYear() - root.firstDay.getFullYear() > 1
        firstDay: root.firstDay
        lastDay: root.lastDay
        onChosen: (day) => root.picked(day.getFullYear(), day.getMonth() + 1, day.getDate())
    }
}
