import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The full-width main button of a flow: the filled shared button that, while
// busy, cannot be pressed and shows its spinner and its busy label. It stays
// enabled meanwhile, so that it keeps the keyboard: a disabled button drops
// the focus to the page, where keys do nothing once the work ends.
ZorvaneButton {
    id: root
    property string label: ""
    property string busyLabel: "Traitement..."

    implicitHeight: 52
    text: busy ? busyLabel : label
}
