import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Widgets

// The place of what a page or a panel tells in its flow (a refusal, a
// step's outcome and its "Reçu", a status): kept in the layout beforehand,
// so that nothing moves under the pointer when a message comes or goes.
// While `keeps`, the place is as tall as one status banner (a title and
// `lines` lines of message) whether one shows or not; what shows taller
// than that (a long refusal, a receipt offered under it) widens the place
// once, and it stays that wide: nothing comes back up when it goes.
//     ToldPlace {
//         OperationStatusBanner { visible: page.notice.length > 0; ...; Layout.fillWidth: true }
//     }
// A place where a step's success offers its receipt says `withReceipt`.
// Its messages stand one under the other at its top, as in a column.
Item {
    id: place
    // The page can tell something here: while false, the place holds only
    // what shows (a section with no step to tell).
    property bool keeps: true
    // The lines of message one place holds.
    property int lines: 1
    // The place is that of a status banner (its title, its frame); false:
    // of `lines` lines of text alone (a refusal said in a line).
    property bool framed: true
    // A "Reçu" is offered under the message (a step that succeeds here).
    property bool withReceipt: false
    property alias spacing: column.spacing
    default property alias content: column.data

    // One banner: its title, its message lines, its padding (as drawn by
    // OperationStatusBanner).
    readonly property real onePlace: (place.framed
            ? Math.max(22, probeTitle.implicitHeight + 2 + place.lines * probeLine.implicitHeight) + 24
            : place.lines * probeLine.implicitHeight)
        + (place.withReceipt ? column.spacing + probeReceipt.implicitHeight : 0)
    // The tallest shown since the place is kept.
    property real tallest: 0
    // (A layout whose items all hide keeps its last implicit height.)
    readonly property real shownHeight: column.visibleChildren.length > 0 ? column.implicitHeight : 0
    function widen() {
        if (place.keeps && place.shownHeight > place.tallest)
            place.tallest = place.shownHeight
    }
    onShownHeightChanged: widen()
    onKeepsChanged: {
        tallest = 0
        widen()
    }

    implicitWidth: column.implicitWidth
    implicitHeight: keeps ? Math.max(onePlace, tallest, shownHeight) : shownHeight
    Layout.fillWidth: true
    // Said to the layout: with no implicit height, it would keep the height
    // it gave last.
    Layout.preferredHeight: implicitHeight

    ColumnLayout {
        id: column
        width: place.width
        spacing: 6
    }
    // Measures only: never shown, never told.
    Label { id: probeTitle; visible: false; text: "Opération"; font.bold: true }
    Label { id: probeLine; visible: false; text: "Opération" }
    ZorvaneButton { id: probeReceipt; visible: false; variant: ZorvaneButton.Outlined; iconName: "receipt_long"; text: "Reçu" }
}
