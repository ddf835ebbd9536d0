import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The full-width main button of a flow; while busy it cannot be pressed and
// shows a progress ring and its busy label.
Button {
    id: root
    property bool busy: false
    property string label: ""
    property string busyLabel: "Traitement..."
    property string iconName: ""
    property color backgroundColor: ZorvaneTheme.palette.primary

    enabled: !busy
    implicitHeight: 52
    text: busy ? busyLabel : label
    Accessible.name: text

    background: Rectangle {
        radius: 14
        color: root.backgroundColor
        opacity: root.enabled ? 1 : 0.6
    }
    contentItem: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        BusyIndicator { visible: root.busy; running: root.busy; Layout.preferredWidth: 20; Layout.preferredHeight: 20 }
        ZorvaneIcon { visible: !root.busy && root.iconName.length > 0; name: root.iconName; color: ZorvaneTheme.palette.onBrand; size: 18 }
        Label { text: root.text; color: ZorvaneTheme.palette.onBrand; font.bold: true }
        Item { Layout.fillWidth: true }
    }
}
