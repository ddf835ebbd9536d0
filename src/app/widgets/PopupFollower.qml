import QtQuick
import QtQuick.Templates as T

// Opens and closes a popup as a state's flag says. The popup's own `visible`
// is never bound: a popup also closes itself (a press outside, Escape), and a
// binding on `visible` then re-enters while the popup is still changing it.
QtObject {
    property T.Popup popup: null
    property bool shown: false

    function follow() {
        if (!popup)
            return
        if (shown && !popup.visible)
            popup.open()
        else if (!shown && popup.visible)
            popup.close()
    }

    onShownChanged: follow()
    onPopupChanged: follow()
    Component.onCompleted: follow()
}
