import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The date of a form field: a month grid opened on today, from 1 January
// 1900 to the end of 2099; a tapped day is chosen.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    header: ZorvaneDialogTitle { dialog: root }
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    property int year: 2000
    property int month: 0 // 0 to 11, as the month grid counts
    signal chosen(int year, int month, int day)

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

    function openOnToday() {
        const today = new Date()
        root.year = today.getFullYear()
        root.month = today.getMonth()
        open()
    }
    function step(delta) {
        const index = root.year * 12 + root.month + delta
        if (index < 1900 * 12 || index >= 2100 * 12)
            return
        root.year = Math.floor(index / 12)
        root.month = index % 12
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ZorvaneToolButton {
                objectName: "institution-date-previous"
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
            ZorvaneToolButton {
                objectName: "institution-date-next"
                contentItem: ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Mois suivant"
                onClicked: root.step(1)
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
            objectName: "institution-date-grid"
            month: root.month
            year: root.year
            locale: Qt.locale("fr_FR")
            Layout.fillWidth: true
            delegate: ZorvaneDayCell {
                required property var model
                year: model.year
                month: model.month
                dayOfMonth: model.day
                faint: model.month !== grid.month
                marked: model.today
                onClicked: {
                    root.chosen(year, month + 1, dayOfMonth)
                    root.close()
                }
            }
        }
    }
}
