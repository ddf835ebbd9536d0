import QtQuick
import Zorvane.Widgets

// Brings `target` into view in the scrolling area that holds it when
// `shown` turns on, so that an error that appears below the fold of a form
// is seen:
//     Label { id: error; visible: state.error.length > 0 … }
//     ZorvaneScrollIntoView { target: error; shown: error.visible }
// It moves the nearest Flickable (a ScrollView's included) only as far as
// needed, and nothing when the target is already in view.
QtObject {
    id: reveal
    property Item target: null
    property bool shown: false
    // Space kept around the target once scrolled to.
    property real margin: 16

    // Shown but not yet placed by the layouts around it: those place it at
    // their next polish, and the place it gets then is the one scrolled to.
    property bool placing: false

    onShownChanged: {
        placing = shown
        if (shown)
            Later.invoke(reveal, "reveal")
    }

    readonly property Connections placement: Connections {
        target: reveal.target
        function onYChanged() {
            if (reveal.placing && reveal.shown) {
                reveal.placing = false
                Later.invoke(reveal, "reveal")
            }
        }
    }

    function reveal() {
        // A delayed call may come once this object went with its page.
        if (typeof reveal === "undefined" || !reveal)
            return
        ScrollReveal.reveal(target, margin)
    }
}
