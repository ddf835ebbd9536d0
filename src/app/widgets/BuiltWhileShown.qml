import QtQuick

// A part of a page built only while it is shown (`shown`), and kept out of
// the page's layout meanwhile: for what most people never see, such as the
// sign-in form's second-factor field. What it held is gone once it hides,
// so it shows only what its bindings give it. Layout properties go on this
// item; `sourceComponent` is the part.
OnDemandLoader {
    property bool shown: false
    wanted: shown
    visible: shown
}
