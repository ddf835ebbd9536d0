import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A structure page's refusal under the button that was pressed: shown
// only in its `place`, in the error colour, scrolled into view.
Label {
    id: root
    property string refusal: ""
    property string refusalPlace: ""
    property string place: ""
    objectName: "structure-refusal-" + place
    visible: refusal.length > 0 && refusalPlace === place
    text: refusal
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: ZorvaneTheme.palette.danger
    Layout.fillWidth: true
    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView { target: root; shown: root.visible }
}
