import QtQuick
import QtQuick.Controls
import Zorvane.Widgets

// The scrolling content of a dialog: its scroll bar runs in a margin of its
// own, beside the fields rather than over their right edge. The content is
// as wide as the room left (`availableWidth`, which `parent.width` of a
// child also gives).
// A refusal the dialog tells below its fields (`refusal`, its line) is
// scrolled into sight as it shows, wherever the fold is:
//     ZorvaneDialogScroll { refusal: errorLine; … Label { id: errorLine … } }
ScrollView {
    id: root
    clip: true
    rightPadding: ScrollBar.vertical ? ScrollBar.vertical.implicitWidth + 4 : 0
    contentWidth: availableWidth
    property Item refusal: null
    readonly property ZorvaneScrollIntoView refusalReveal: ZorvaneScrollIntoView {
        target: root.refusal
        shown: root.refusal !== null && root.refusal.visible
    }
}
