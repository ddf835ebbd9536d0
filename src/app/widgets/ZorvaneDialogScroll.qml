import QtQuick
import QtQuick.Controls

// The scrolling content of a dialog: its scroll bar runs in a margin of its
// own, beside the fields rather than over their right edge. The content is
// as wide as the room left (`availableWidth`, which `parent.width` of a
// child also gives).
ScrollView {
    id: root
    clip: true
    rightPadding: ScrollBar.vertical ? ScrollBar.vertical.implicitWidth + 4 : 0
    contentWidth: availableWidth
}
