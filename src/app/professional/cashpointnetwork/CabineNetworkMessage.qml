import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.CashPoints

// The network page's message, shown once, beside what caused it: each place
// of the page holds one, and only the one of the action's place (and row)
// shows it, scrolled into view. A refusal is in the error colour, the next
// instruction after a step that went through in the success colour.
Label {
    id: root
    property CabineNetworkScreenState screenState
    property string place: ""
    property int row: -1
    objectName: "cabine-network-message" + (place.length > 0 ? "-" + place : "") + (row >= 0 ? "-" + row : "")
    visible: screenState !== null && screenState.message.length > 0 && screenState.messagePlace === place
             && screenState.messageRow === row
    text: screenState ? screenState.message : ""
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: screenState && screenState.messageIsInstruction ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
    Layout.fillWidth: true
    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView { target: root; shown: root.visible }
}
