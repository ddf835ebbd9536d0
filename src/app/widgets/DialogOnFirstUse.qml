import QtQuick

// A page's dialog, built the first time the page asks for it (`dialog()`)
// and kept from then on, so that it opens again as it was left. A page that
// is often shown and whose dialog seldom opens (the sign-in page's account
// recovery, the lock page's confirmations) does not build it with itself.
// `sourceComponent` is the dialog; it sets its own `parent`
// (`Overlay.overlay`).
Loader {
    id: root
    active: false
    // Whether the dialog is built and showing, without building it.
    readonly property bool dialogVisible: item !== null && item.visible

    // The dialog, built now if it was not yet.
    function dialog() {
        active = true
        return item
    }
}
