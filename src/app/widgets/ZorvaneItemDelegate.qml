import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvane.Widgets

// A list row that opens something: Material's row, whose hover and press
// shade is a rectangle of its own, drawn in the row's place. Material's row
// draws that shade as a ripple: a circle round the row's diagonal, clipped;
// the software renderer (machines without a graphics device) keeps each
// such circle as an image of its own, about 2.5 MB for an 800-pixel row, for
// as long as the row lives (a page of fifty rows held over a hundred
// megabytes), and draws a clipped ripple at the window's top: a grey band
// left over the page after a press.
// Its text is shown as written (the style's label reads markup); a row that
// shows more brings its own contentItem. It is a Tab stop (Qt's row takes
// no focus), pressed by Return, Enter and Space, with the focus ring over
// whatever background a row brings.
ItemDelegate {
    id: control

    // A row without a text of its own is named by what it shows.
    property string shownText: ""
    focusPolicy: Qt.StrongFocus
    Accessible.name: AccessibleText.spoken(text.length > 0 ? text : shownText)
    function readOut() {
        if (text.length === 0)
            shownText = AccessibleText.shownIn(contentItem)
    }
    Component.onCompleted: readOut()
    // What it shows may come later (a loaded value): its size changes then;
    // a row built hidden (a folded section) shows its texts once visible.
    onImplicitContentWidthChanged: readOut()
    onImplicitContentHeightChanged: readOut()
    onVisibleChanged: if (visible) readOut()
    Keys.onPressed: (event) => ButtonKeys.pressAsSpace(control, event, true)
    Keys.onReleased: (event) => ButtonKeys.pressAsSpace(control, event, false)

    ZorvaneFocusRing {
        anchors.margins: 1
        radius: 12
    }

    contentItem: Label {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: control.enabled ? control.Material.foreground : control.Material.hintTextColor
    }

    background: Rectangle {
        implicitHeight: control.Material.delegateHeight
        color: control.highlighted ? control.Material.listHighlightColor : "transparent"

        Rectangle {
            anchors.fill: parent
            color: control.Material.rippleColor
            opacity: !control.enabled ? 0 : control.down ? 1 : control.hovered || control.visualFocus ? 0.6 : 0
        }
    }
}
