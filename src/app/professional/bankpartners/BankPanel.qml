import QtQuick
import QtQuick.Layouts
import Zorvane.Theme

// A full-width surface panel of the bank pages.
Rectangle {
    id: root
    default property alias content: inner.data
    property real padding: 14
    property real spacing: 10
    radius: 14
    color: ZorvaneTheme.palette.surface
    border.width: 1
    border.color: ZorvaneTheme.palette.border
    implicitHeight: inner.implicitHeight + 2 * padding
    Layout.fillWidth: true
    ColumnLayout {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
        spacing: root.spacing
    }
}
