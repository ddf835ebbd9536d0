import QtQuick
import Zorvane.Widgets

// Tells a screen reader a status once: `item` (an alert: a banner, a
// field's error line) is told by Qt as it appears; when its words change
// while it stays shown, the teller tells it again, once per new text.
// `quiet` keeps it silent while the text is told otherwise (a focused
// field's error is read as its description).
//     ZorvaneAlertTeller { item: banner; text: banner.Accessible.name }
QtObject {
    id: teller
    property Item item: null
    property string text: ""
    property bool quiet: false
    // The text last told, empty while the item is hidden.
    property string told: ""
    property bool appeared: false

    readonly property Connections shown: Connections {
        target: teller.item
        function onVisibleChanged() {
            teller.appeared = teller.item.visible
            if (!teller.item.visible)
                teller.told = ""
            Later.invoke(teller, "tell")
        }
    }
    onTextChanged: Later.invoke(teller, "tell")
    Component.onCompleted: told = item && item.visible ? text : ""

    // Run once the bindings settled: a text that comes with the item's
    // showing was told by its showing.
    function tell() {
        if (!item || !item.visible || text.length === 0) {
            appeared = false
            return
        }
        if (appeared) {
            appeared = false
            told = text
            return
        }
        if (text === told)
            return
        told = text
        if (!quiet)
            AccessibleEvents.alert(item)
    }
}
