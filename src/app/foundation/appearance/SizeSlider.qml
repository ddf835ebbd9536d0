import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// "<label> · <value>" above a slider that hands out whole numbers.
ColumnLayout {
    id: root
    property string label
    property real from: 0
    property real to: 100
    property int current: 0
    property bool interactive: true
    signal movedTo(real size)
    spacing: 0

    Label {
        textFormat: Text.PlainText
        text: root.label + " · " + root.current
        font.weight: 600
        color: ZorvaneTheme.palette.textPrimary
    }
    Slider {
        Layout.fillWidth: true
        from: root.from
        to: root.to
        value: root.current
        enabled: root.interactive
        Accessible.name: root.label + " " + Math.round(value)
        onMoved: root.movedTo(Math.round(value))
    }
}
