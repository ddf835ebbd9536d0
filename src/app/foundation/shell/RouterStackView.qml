import QtQuick
import Zorvane.Shell

// The pages of one navigator, bottom first; only the top one is shown.
Item {
    id: root
    property RouterPageStack stack: null

    Repeater {
        model: root.stack
        delegate: RouterPageView {
            anchors.fill: parent
        }
    }
}
