import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The birth date: a month grid from 1 January 1800 to today, with years
// and months to step through; a tapped day is marked, "Choisir" gives it.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    objectName: "profile-birth-date-dialog"
    property date last: new Date()
    property int year: 2000
    property int month: 0 // 0 to 11, as the month grid counts
    property int pickedYear: 0
    property int pickedMonth: 0
    property int pickedDay: 0
    signal chosen(int year, int month, int day)

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(380, (parent ? parent.width : 380) - 32)
    padding: 12
    title: "Date de naissance"
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    function openOn(initial, lastDay) {
        root.last = lastDay
        root.year = initial.getFullYear()
        root.month = initial.getMonth()
        root.pickedYear = initial.getFullYear()
        root.pickedMonth = initial.getMonth() + 1
        root.pickedDay = initial.getDate()
        open()
    }
    function step(delta) {
        const index = root.year * 12 + root.month + delta
        const lastIndex = root.last.getFullYear() * 12 + root.last.getMonth()
        const target = Math.max(1800 * 12, Math.min(lastIndex, index))
        root.year = Math.floor(target / 12)
        root.month = target % 12
    }
    function allowed(y, m, d) {
        if (y < 1800)
            return false
        const day = new Date(y, m - 1, d)
        return day <= root.last
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ZorvaneToolButton {
                objectName: "profile-birth-date-previous-year"
                contentItem: ZorvaneIcon { name: "keyboard_double_arrow_left"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Année précédente"
                onClicked: root.step(-12)
            }
            ZorvaneToolButton {
                objectName: "profile-birth-date-previous"
                contentItem: ZorvaneIcon { name: "chevron_left"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Mois précédent"
                onClicked: root.step(-1)
            }
            Label {
                text: grid.title
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            ZorvaneToolButton {
                objectName: "profile-birth-date-next"
                contentItem: ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Mois suivant"
                onClicked: root.step(1)
            }
            ZorvaneToolButton {
                objectName: "profile-birth-date-next-year"
                contentItem: ZorvaneIcon { name: "keyboard_double_arrow_right"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Année suivante"
                onClicked: root.step(12)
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
            objectName: "profile-birth-date-grid"
            month: root.month
            year: root.year
            locale: Qt.locale("fr_FR")
            Layout.fillWidth: true
            delegate: ZorvaneDayCell {
                required property var model
                year: model.year
                month: model.month
                dayOfMonth: model.day
                chosen: model.year === root.pickedYear && model.month + 1 === root.pickedMonth
                        && model.day === root.pickedDay
                enabled: root.allowed(model.year, model.month + 1, model.day)
                faint: model.month !== grid.month
                onClicked: {
                    root.pickedYear = year
                    root.pickedMonth = month + 1
                    root.pickedDay = dayOfMonth
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            ZorvaneButton {
                objectName: "profile-birth-date-cancel"
                text: "Annuler"
                variant: ZorvaneButton.Text
                onClicked: root.close()
            }
            ZorvaneButton {
                objectName: "profile-birth-date-choose"
                text: "Choisir"
                onClicked: {
                    root.chosen(root.pickedYear, root.pickedMonth, root.pickedDay)
                    root.close()
                }
            }
        }
    }
}
