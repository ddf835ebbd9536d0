import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Savings

// The first date of a schedule: from today in Kinshasa to 1 January ten
// years ahead, one month at a time.
SavingsDialog {
    id: root
    objectName: "savings-date-picker"
    property SavingsFormState form: null
    property int shownYear: 2026
    property int shownMonth: 0

    width: 360
    title: "À partir du"

    function firstDate() { return new Date(form.firstDay.year, form.firstDay.month - 1, form.firstDay.day) }
    function lastDate() { return new Date(form.lastDay.year, form.lastDay.month - 1, form.lastDay.day) }
    function shift(months) {
        const next = new Date(shownYear, shownMonth + months, 1)
        shownYear = next.getFullYear()
        shownMonth = next.getMonth()
    }

    onAboutToShow: {
        shownYear = form.startDay.year
        shownMonth = form.startDay.month - 1
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ZorvaneToolButton {
                contentItem: ZorvaneIcon { name: "chevron_left"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Mois précédent"
                onClicked: root.shift(-1)
            }
            Label {
                textFormat: Text.PlainText
                text: Qt.locale("fr_FR").standaloneMonthName(root.shownMonth) + " " + root.shownYear
                horizontalAlignment: Text.AlignHCenter
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneToolButton {
                contentItem: ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Mois suivant"
                onClicked: root.shift(1)
            }
        }
        DayOfWeekRow {
            locale: Qt.locale("fr_FR")
            Layout.fillWidth: true
        }
        MonthGrid {
            id: grid
            month: root.shownMonth
            year: root.shownYear
            locale: Qt.locale("fr_FR")
            Layout.fillWidth: true
            delegate: Label {
                required property var model
                readonly property date day: new Date(model.year, model.month, model.day)
                readonly property bool selectable: model.month === grid.month && day >= root.firstDate()
                                                   && day <= root.lastDate()
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: model.day
                opacity: selectable ? 1 : 0.3
                color: ZorvaneTheme.palette.textPrimary
            }
            onClicked: (date) => {
                root.form.pickDate(date.getFullYear(), date.getMonth() + 1, date.getDate())
                root.close()
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.close()
        }
    }
}
