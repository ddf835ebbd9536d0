import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A header's round icon button with its tool tip and, when `badgeText` is
// set, a count on the icon's upper right corner (a danger pill with a thin
// surface border and small white bold figures).
ZorvaneToolButton {
    id: root
    property string iconName: ""
    property string toolTipText: ""
    property string badgeText: ""
    property color iconColor: ZorvaneTheme.palette.icon

    contentItem: Item {
        implicitWidth: 24
        implicitHeight: 24
        ZorvaneIcon {
            anchors.centerIn: parent
            name: root.iconName
            color: root.iconColor
        }
        // Built only while there is a count to show: most icon buttons
        // never have one.
        Loader {
            active: root.badgeText.length > 0
            x: parent.width - width / 2 - 2
            y: -height / 2 + 2
            sourceComponent: Rectangle {
                objectName: "icon-button-badge"
                height: 16
                width: Math.max(16, badgeLabel.implicitWidth + 8)
                radius: height / 2
                color: ZorvaneTheme.palette.danger
                border.width: 1
                border.color: ZorvaneTheme.palette.surface
                Label {
                    id: badgeLabel
                    anchors.centerIn: parent
                    text: root.badgeText
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 10
                    font.bold: true
                }
            }
        }
    }
    // The tip is made the first time the pointer rests on the button: a page
    // holds many icon buttons and most are never hovered.
    property ZorvaneToolTip hoverTip: null
    onHoveredChanged: {
        if (hovered && toolTipText.length > 0 && !hoverTip)
            hoverTip = hoverTipComponent.createObject(root)
    }
    Component {
        id: hoverTipComponent
        ZorvaneToolTip {
            visible: root.hovered && root.toolTipText.length > 0 && !root.tipHeld
            text: root.toolTipText
        }
    }
    // What it acts on, where its words do not say it (a row's "Décider
    // pour cette structure"): told after them, so that a reader knows which
    // one it decides on before pressing.
    property string subject: ""
    Accessible.name: AccessibleText.spoken(toolTipText) + (subject.length > 0 ? " : " + subject : "")
}
