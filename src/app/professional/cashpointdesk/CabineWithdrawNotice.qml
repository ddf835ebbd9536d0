import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.CashPointDesk

// The handover page's notice in one of its places: under the buttons of a
// view ("action"), in a listed withdrawal ("row", with its `ticket`), or
// beside the responsible person's control ("release"). Only the place the
// operation was started from shows it, scrolled into view; a refusal is in
// the error colour, a result to read in the success colour.
Label {
    id: root
    property CabineWithdrawScreenState screenState
    property string place: "action"
    property string ticket: ""
    // Shown in this place only while the page is in this view, when set.
    property string view: ""
    objectName: "cabine-withdraw-notice-" + place
    visible: screenState !== null && screenState.notice.length > 0 && screenState.noticePlace === place
             && (place !== "row" || screenState.noticeTicket === ticket)
             && (view.length === 0 || screenState.view === view)
    text: screenState ? screenState.notice : ""
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: screenState && screenState.noticeIsInfo ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
    Layout.fillWidth: true
    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView { target: root; shown: root.visible }
}
