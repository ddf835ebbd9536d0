import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The one check box of every page, drawn in the theme: a rounded box that
// fills with the brand tone and its tick when checked; the text wraps
// beside it.
CheckBox {
    id: root

    property ZorvaneThemeView theme: ZorvaneTheme
    readonly property color toneColor: theme.dark ? theme.palette.primary300 : theme.palette.primary

    hoverEnabled: true
    font: theme.text.body.font
    spacing: 10
    padding: 6
    Accessible.name: text

    indicator: Rectangle {
        implicitWidth: 22
        implicitHeight: 22
        x: root.leftPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        radius: 6
        color: root.checkState !== Qt.Unchecked ? root.toneColor : "transparent"
        border.width: root.checkState !== Qt.Unchecked ? 0 : 2
        border.color: root.theme.palette.borderStrong
        opacity: root.enabled ? 1 : 0.5

        ZorvaneIcon {
            anchors.centerIn: parent
            visible: root.checkState === Qt.Checked
            name: "check"
            size: 16
            color: root.theme.palette.onBrand
        }
        Rectangle {
            anchors.centerIn: parent
            visible: root.checkState === Qt.PartiallyChecked
            width: 10
            height: 2
            color: root.theme.palette.onBrand
        }

        // The keyboard focus ring.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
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
