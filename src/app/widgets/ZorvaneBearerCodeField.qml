import QtQuick
import Zorvane.Widgets

// The field of a code that is worth what it opens (a recovery token, a
// withdrawal or pick-up code, a ticket code, a voucher code): shown as
// typed, so that the person can check it against the paper or the message,
// but never handed to another program. The mouse selects nothing, so the
// desktop's primary selection never receives it, and the copy and cut keys
// do nothing here: a code leaves the program only through the secret
// clipboard, where a page offers it.
ZorvaneTextField {
    id: root

    selectByMouse: false
    persistentSelection: false
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase

    function isCopyOrCut(event) {
        return event.matches(StandardKey.Copy) || event.matches(StandardKey.Cut)
            || (event.key === Qt.Key_Insert && (event.modifiers & Qt.ControlModifier))
            || (event.key === Qt.Key_Delete && (event.modifiers & Qt.ShiftModifier))
    }
    Keys.onShortcutOverride: event => event.accepted = isCopyOrCut(event)
    Keys.onPressed: event => {
        if (isCopyOrCut(event))
            event.accepted = true
    }
}
