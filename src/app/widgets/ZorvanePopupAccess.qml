import QtQuick
import QtQuick.Templates as T

// What a screen reader and the keyboard need of a dialog, sheet or popup:
// the popup is named by `name` (its title; Qt names none), and once it is
// closed the focus goes back to what had it when it opened (Qt leaves it on
// the window, where nothing is focused).
//     ZorvanePopupAccess { popup: root; name: root.title }
QtObject {
    id: access
    property T.Popup popup: null
    property string name: ""
    // What it adds to its name (a subtitle), read after it.
    property string description: ""
    // What had the focus when the popup opened.
    property Item opener: null

    function publishName() {
        const frame = popup && popup.contentItem ? popup.contentItem.parent : null
        if (frame) {
            frame.Accessible.name = name
            frame.Accessible.description = description
        }
    }
    onNameChanged: publishName()
    onDescriptionChanged: publishName()
    onPopupChanged: publishName()
    Component.onCompleted: publishName()

    readonly property Connections watcher: Connections {
        target: access.popup
        function onAboutToShow() {
            access.publishName()
            const anchor = access.popup.parent
            const focused = anchor && anchor.Window.window ? anchor.Window.activeFocusItem : null
            access.opener = focused && !access.isInside(focused) ? focused : null
        }
        function onClosed() {
            const back = access.opener
            access.opener = null
            if (back && back.visible && back.enabled)
                back.forceActiveFocus(Qt.PopupFocusReason)
        }
    }

    function isInside(item) {
        const frame = popup && popup.contentItem ? popup.contentItem.parent : null
        for (let up = item; up; up = up.parent) {
            if (up === frame)
                return true
        }
        return false
    }
}
