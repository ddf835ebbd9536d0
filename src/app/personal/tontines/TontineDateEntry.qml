import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// A date of a tontine form: read-only, a tap opens the month grid on today;
// a picked day fills it as 2025-03-07, a cancelled grid changes nothing.
Item {
    id: root
    property string label: ""
    property string iconName: "event"
    property string text: ""
    property TontineSheetState sheetState: null
    signal picked(string text)
    implicitHeight: field.implicitHeight
    implicitWidth: field.implicitWidth

    ZorvaneTextField {
        id: field
        objectName: root.objectName.length > 0 ? root.objectName + "-text" : ""
        anchors.left: parent.left
        anchors.right: parent.right
        label: root.label
        iconName: root.iconName
        readOnly: true
        activeFocusOnTab: false
        placeholderText: "AAAA-MM-JJ"
        text: root.text
    }
    ZorvaneTile {
        anchors.fill: field
        radius: 12
        text: root.label + (root.text.length > 0 ? " : " + root.text : "")
        onClicked: root.openPicker()
    }

    // The month grid of the institution forms, made when first asked for.
    property var picker: null
    function openPicker() {
        if (!picker) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Payments/InstitutionDateDialog.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Tontines] " + component.errorString())
                return
            }
            picker = component.createObject(root)
            picker.chosen.connect(function (year, month, day) {
                const text = root.sheetState ? root.sheetState.dateText(year, month, day) : ""
                if (text.length > 0)
                    root.picked(text)
            })
        }
        picker.openOnToday()
    }
}
