import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// A section of the structure pages: a surface card with a radius of 28 and
// its title in the h2 style above its content.
Rectangle {
    id: root
    property string title: ""
    default property alias content: body.data

    radius: 28
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    implicitHeight: body.implicitHeight + heading.implicitHeight + 52
    implicitWidth: 420

    Label {
        id: heading
        x: 20
        y: 20
        width: parent.width - 40
        text: root.title
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.h2.font
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.WordWrap
    }
    ColumnLayout {
        id: body
        x: 20
        y: heading.y + heading.implicitHeight + 12
        width: parent.width - 40
        spacing: 12
    }
}
