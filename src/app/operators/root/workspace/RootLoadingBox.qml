import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// The loading placeholder of a root page.
Item {
    objectName: "root-loading-box"
    implicitHeight: 260
    implicitWidth: 200
    BusyIndicator {
        anchors.centerIn: parent
        running: parent.visible
        palette.dark: ZorvaneTheme.palette.accent
    }
}
