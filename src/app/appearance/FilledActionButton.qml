import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The filled main action of an appearance page: its icon and text on the
// brand colour, faded while it cannot be pressed.
Button {
    id: root
    property string iconName: ""
    // A running operation: a small progress ring stands in for the icon.
    property bool busy: false
    // At least as tall as the frame asks of compact buttons (root pages).
    implicitHeight: Math.max(40, ButtonFrame.frameMinimumHeight)
    leftPadding: 16
    rightPadding: 16
    Accessible.name: text

    background: Rectangle {
        radius: 12
        color: ZorvaneTheme.palette.primary
        opacity: root.enabled ? (root.down ? 0.85 : 1) : 0.45
    }
    contentItem: RowLayout {
        spacing: 6
        BusyIndicator {
            visible: root.busy
            running: root.busy
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
        }
        ZorvaneIcon {
            visible: !root.busy && root.iconName.length > 0
            name: root.iconName
            size: 16
            color: ZorvaneTheme.palette.onBrand
        }
        Label {
            text: root.text
            color: ZorvaneTheme.palette.onBrand
            font.pixelSize: 14
            font.weight: Font.Bold
        }
    }
}
