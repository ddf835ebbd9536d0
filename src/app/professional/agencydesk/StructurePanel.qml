import QtQuick
import QtQuick.Layouts
import Zorvane.Theme

// A full-width card of the structure report and till pages: the card
// surface (surface in the dark theme, white otherwise) with a border and
// corners of 8.
Rectangle {
    id: root
    default property alias content: inner.data
    property real padding: 14
    radius: 8
    color: ZorvaneTheme.dark ? ZorvaneTheme.palette.surface : "white"
    border.width: 1
    border.color: ZorvaneTheme.palette.border
    implicitHeight: inner.implicitHeight + 2 * padding
    Layout.fillWidth: true
    ColumnLayout {
        id: inner
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 10
    }
}
