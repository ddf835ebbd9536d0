import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The one switch of every page, drawn in the theme: the track takes the
// brand tone when on; the text wraps beside it.
Switch {
    id: root

    property ZorvaneThemeView theme: ZorvaneTheme
    readonly property color toneColor: theme.dark ? theme.palette.primary300 : theme.palette.primary

    hoverEnabled: true
    font: theme.text.body.font
    spacing: 12
    padding: 6
    Accessible.name: text

    indicator: Rectangle {
        implicitWidth: 44
        implicitHeight: 24
        x: root.leftPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        radius: height / 2
        color: root.checked ? root.toneColor : root.theme.palette.surfaceAlt
        border.width: root.checked ? 0 : 1
        border.color: root.theme.palette.borderStrong
        opacity: root.enabled ? 1 : 0.5

        Rectangle {
            width: 18
            height: 18
            radius: 9
            y: 3
            x: root.checked ? parent.width - width - 3 : 3
            color: root.checked ? root.theme.palette.onBrand : root.theme.palette.textSecondary
            Behavior on x { NumberAnimation { duration: 120 } }
        }

        // The keyboard focus ring.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: root.toneColor
            visible: root.visualFocus
        }
    }

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        color: root.enabled ? root.theme.palette.textPrimary : root.theme.palette.textSecondary
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        leftPadding: root.indicator.width + root.spacing
    }
}
