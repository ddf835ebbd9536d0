import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// One day of a calendar grid: its number, a Tab stop that a click, Return,
// Enter and Space press, read by a screen reader as the whole date ("12 mars
// 2027") and told checked and selected when it is the chosen day. The chosen
// day is filled with the theme's accent; today (`marked`) is only ringed
// with it. A day that may not be chosen is disabled and drawn faint.
//     delegate: ZorvaneDayCell { required property var model; year: model.year; month: model.month
//                                dayOfMonth: model.day; onClicked: … }
ZorvaneTile {
    id: cell
    property int year: 0
    property int month: 0 // 0 to 11, as Date counts them
    property int dayOfMonth: 1
    property bool chosen: false
    // Drawn faint (a day of the next month) without being refused.
    property bool faint: false
    property bool marked: false // today

    text: new Date(year, month, dayOfMonth, 12).toLocaleDateString(Qt.locale("fr_FR"), "d MMMM yyyy")
    radius: height / 2
    tileColor: chosen ? ZorvaneTheme.accent : "transparent"
    borderColor: marked && !chosen ? ZorvaneTheme.accent : "transparent"
    implicitWidth: 36
    implicitHeight: 32
    Accessible.checkable: true
    Accessible.checked: chosen
    Accessible.selectable: true
    Accessible.selected: chosen

    contentItem: Label {
        textFormat: Text.PlainText
        text: cell.dayOfMonth
        opacity: !cell.enabled ? 0.25 : cell.faint ? 0.45 : 1
        color: cell.chosen ? WidgetStyle.textOn(ZorvaneTheme.accent) : ZorvaneTheme.palette.textPrimary
        font.bold: cell.chosen || cell.marked
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
