import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// An entry of a pop-up menu whose text is shown as written (the style's
// entry reads markup): for entries named by the service or by a person.
// Its hover and press shades are the entry's own rectangles: the style's
// press shade is a ripple that the software renderer (machines without a
// graphics device) draws at the window's top-left corner instead, a grey
// disc over the page.
MenuItem {
    id: control
    // An entry that decides ("Approuver") names what it decides on: its
    // menu's subject.
    readonly property string subject: control.menu && control.menu.subject !== undefined ? control.menu.subject : ""
    Accessible.name: control.subject.length > 0 ? control.text + " : " + control.subject : control.text
    contentItem: Label {
        readonly property real arrowPadding: control.subMenu && control.arrow ? control.arrow.width + control.spacing : 0
        readonly property real indicatorPadding: control.checkable && control.indicator ? control.indicator.width + control.spacing : 0
        leftPadding: !control.mirrored ? indicatorPadding : arrowPadding
        rightPadding: control.mirrored ? indicatorPadding : arrowPadding
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: control.enabled ? control.Material.foreground : control.Material.hintTextColor
    }
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: control.Material.menuItemHeight
        color: control.highlighted ? control.Material.listHighlightColor : "transparent"
        Rectangle {
            anchors.fill: parent
            color: control.Material.rippleColor
            visible: control.down
        }
    }
}
