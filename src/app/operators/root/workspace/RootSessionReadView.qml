import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Root

// Shows its content only while the root session is the one it was opened
// in; afterwards only "La session a changé. Fermez cette vue.".
Item {
    id: root
    objectName: "root-session-read-view"
    property RootProvider holder: null
    property int openedEpoch: -1
    default property alias content: inner.data
    readonly property bool current: holder !== null && holder.sessionEpoch === openedEpoch

    implicitWidth: current ? inner.childrenRect.width : stale.implicitWidth
    implicitHeight: current ? inner.childrenRect.height : stale.implicitHeight + 48

    Item {
        id: inner
        anchors.fill: parent
        visible: root.current
    }
    Label {
        id: stale
        objectName: "root-session-changed"
        visible: !root.current
        x: 24
        y: 24
        width: root.width - 48
        text: "La session a changé. Fermez cette vue."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
    }
}
