import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The date printed on a bank ticket: a month grid from 1 January 2020 to
// today, opened on the current value; a tapped day is chosen.
//     BankTicketDateDialog { onChosen: (y, m, d) => deposit.chooseTicketDate(y, m, d) }
//     dateDialog.openOn("2026-03-09")
Dialog {
    id: root
    header: ZorvaneDialogTitle { dialog: root }
    objectName: "bank-ticket-date-dialog"
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    property int year: 2020
    property int month: 0 // 0 to 11, as the month grid counts
    readonly property date today: new Date()
    // year, month 1 to 12, day
    signal chosen(int year, int month, int day)

    parent: Overlay.overlay
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, (parent ? parent.width : 360) - 32)
    padding: 12
    standardButtons: Dialog.Cancel
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    function openOn(isoDate) {
        const parts = String(isoDate).split("-")
        const now = new Date()
        root.year = parts.length === 3 ? Number(parts[0]) : now.getFullYear()
        root.month = parts.length === 3 ? Number(parts[1]) - 1 : now.getMonth()
        open()
    }
    function step(delta) {
        const index = root.year * 12 + root.month + delta
        const now = new Date()
        if (index < 2020 * 12 || index > now.getFullYear() * 12 + now.getMonth())
            return
        root.year = Math.floor(index / 12)
        root.month = index % 12
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "bank-ticket-date-previous"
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
            ToolButton {
                objectName: "bank-ticket-date-next"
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
            objectName: "bank-ticket-date-grid"
            year: root.year
            month: root.month
            locale: Qt.locale("fr_FR")
            Layout.fillWidth: true
            delegate: Label {
                required property var model
                readonly property bool future: model.year * 10000 + (model.month + 1) * 100 + model.day
                                               > root.today.getFullYear() * 10000 + (root.today.getMonth() + 1) * 100
                                                 + root.today.getDate()
                readonly property bool early: model.year < 2020
                textFormat: Text.PlainText
                text: model.day
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: model.month === grid.month && !future && !early ? 1 : 0.35
                color: model.today ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textPrimary
                font.bold: model.today
                Accessible.role: Accessible.Button
                TapHandler {
                    onTapped: {
                        if (parent.future || parent.early)
                            return
                        root.chosen(parent.model.year, parent.model.month + 1, parent.model.day)
                        root.close()
                    }
                }
            }
        }
    }
}
