import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// A page's row of tabs (ZorvaneTabButton) on the page itself, a thin line
// of the theme under it. The style's own strip is a raised band drawn
// through an effect layer, which a software-rendered window paints black.
TabBar {
    id: root
    background: Rectangle {
        color: "transparent"
        // Notices hang below the tabs, never over them.
        NoticeClearance {}
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: ZorvaneTheme.palette.border
        }
    }
}
