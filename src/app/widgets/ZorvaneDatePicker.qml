import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A day to choose: a month grid from `firstDay` to `lastDay`
// (both offered), opened on `initialDay`; a tapped day in range is chosen.
// The day already chosen (`selectedDay`, by default the day it opens on)
// is marked in the grid; an invalid date (`new Date(NaN)`) marks none.
// Given `clearOf` (a page's header), it opens below that item, centred in
// the rest of the window.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    header: ZorvaneDialogTitle { dialog: root }
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    property date firstDay: new Date()
    property date lastDay: new Date()
    property date initialDay: new Date()
    property date selectedDay: initialDay
    property Item clearOf: null
    // Year buttons beside the month ones, for a range of many years.
    property bool yearSteps: false
    property int year: 2000
    property int month: 0 // 0 to 11, as the month grid counts
    signal chosen(date day)

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, (parent ? parent.width : 360) - 32)
    padding: 12
    standardButtons: Dialog.Cancel
    // The style names its buttons in English: ours are French.
    Component.onCompleted: standardButton(Dialog.Cancel).text = "Annuler"
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    function monthIndex(day) { return day.getFullYear() * 12 + day.getMonth() }
    function dayIndex(y, m, d) { return (y * 12 + m) * 31 + d }
    function offered(y, m, d) {
        const at = dayIndex(y, m, d)
        return at >= dayIndex(firstDay.getFullYear(), firstDay.getMonth(), firstDay.getDate())
            && at <= dayIndex(lastDay.getFullYear(), lastDay.getMonth(), lastDay.getDate())
    }
    function isSelected(y, m, d) {
        return !isNaN(selectedDay.getTime()) && selectedDay.getFullYear() === y && selectedDay.getMonth() === m
            && selectedDay.getDate() === d
    }
    function openOn() { open() }
    // Opened with open() as well, it shows the month of `initialDay`.
    onAboutToShow: {
        root.year = initialDay.getFullYear()
        root.month = initialDay.getMonth()
        if (clearOf) {
            topMargin = clearOf.mapToItem(null, 0, clearOf.height).y + 8
            bottomMargin = 8
        }
    }
    function step(delta) {
        const index = root.year * 12 + root.month + delta
        if (index < monthIndex(firstDay) || index > monthIndex(lastDay))
            return
        root.year = Math.floor(index / 12)
        root.month = index % 12
    }
    // A year on, or back, held to the range's first and last months.
    function stepYear(delta) {
        const index = Math.max(monthIndex(firstDay), Math.min(monthIndex(lastDay), root.year * 12 + root.month + 12 * delta))
        root.year = Math.floor(index / 12)
        root.month = index % 12
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "date-picker-previous-year"
                visible: root.yearSteps
                enabled: root.year * 12 + root.month > root.monthIndex(root.firstDay)
                contentItem: ZorvaneIcon { name: "keyboard_double_arrow_left"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Année précédente"
                onClicked: root.stepYear(-1)
            }
            ToolButton {
                objectName: "date-picker-previous"
                enabled: root.year * 12 + root.month > root.monthIndex(root.firstDay)
                contentItem: ZorvaneIcon { name: "chevron_left"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Mois précédent"
                onClicked: root.step(-1)
            }
            Label {
                textFormat: Text.PlainText
                text: grid.title
                color: ZorvaneTheme.palette.textPrimary
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "date-picker-next"
                enabled: root.year * 12 + root.month < root.monthIndex(root.lastDay)
                contentItem: ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Mois suivant"
                onClicked: root.step(1)
            }
            ToolButton {
                objectName: "date-picker-next-year"
                visible: root.yearSteps
                enabled: root.year * 12 + root.month < root.monthIndex(root.lastDay)
                contentItem: ZorvaneIcon { name: "keyboard_double_arrow_right"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Année suivante"
                onClicked: root.stepYear(1)
            }
        }
        DayOfWeekRow {
            locale: grid.locale
            Layout.fillWidth: true
            delegate: Label {
                required property string shortName
                textFormat: Text.PlainText
                text: shortName
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
            }
        }
        MonthGrid {
            id: grid
            objectName: "date-picker-grid"
            month: root.month
            year: root.year
            locale: Qt.locale("fr_FR")
            Layout.fillWidth: true
            delegate: ZorvaneDayCell {
                id: cell
                required property var model
                year: model.year
                month: model.month
                dayOfMonth: model.day
                enabled: root.offered(model.year, model.month, model.day)
                faint: model.month !== grid.month
                marked: model.today
                chosen: root.isSelected(model.year, model.month, model.day)
                onClicked: {
                    root.chosen(new Date(cell.year, cell.month, cell.dayOfMonth, 12))
                    root.close()
                }
            }
        }
    }
}
