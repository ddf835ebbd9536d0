import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The whole page of the sign-in and registration screens: a scrolling
// column at most 460 wide, centred, vertically centred when short, with the
// theme toggle first and the given children after it.
Page {
    id: root
    default property alias content: column.data
    readonly property real margin: 24

    padding: 0
    background: ZorvanePageBackdrop {}

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(column.implicitHeight + 2 * root.margin, height)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(460, flick.width - 2 * root.margin)
            x: (flick.width - width) / 2
            y: Math.max(root.margin, (flick.height - implicitHeight) / 2)
            spacing: 0

            ZorvaneThemeToggle {
                objectName: "auth-theme-toggle"
                Layout.alignment: Qt.AlignRight
            }
        }
    }
}
