import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The full-width main button of a flow: the filled shared button that, while
// busy, cannot be pressed and shows its spinner and its busy label.
ZorvaneButton {
    id: root
    property string label: ""
    property string busyLabel: "Traitement..."

    enabled: !busy
    implicitHeight: 52
    text: busy ? busyLabel : label
}
