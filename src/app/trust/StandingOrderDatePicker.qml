import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Trust

// A day of the standing order's calendar, between the state's bounds, one
// month at a time.
Dialog {
    id: root
    objectName: "standing-date-picker"
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    property StandingOrdersScreenState screenState: null
    readonly property bool shown: screenState !== null && screenState.pickerFor.length > 0
    property int shownYear: 2026
    property int shownMonth: 0

    title: screenState && screenState.pickerFor === "end" ? "Date de fin" : "Première échéance"
    visible: shown
    modal: true
    anchors.centerIn: Overlay.overlay
    width: 360
    padding: 16
    enter: Transition {}
    onAboutToShow: {
        const start = root.screenState.pickerStart
        shownYear = start.getFullYear()
        shownMonth = start.getMonth()
    }
    onClosed: if (root.shown) root.screenState.pickDate(new Date(NaN))
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 16
        bottomPadding: 0
    }

    function shift(months) {
        const next = new Date(shownYear, shownMonth + months, 1)
        shownYear = next.getFullYear()
        shownMonth = next.getMonth()
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                contentItem: ZorvaneIcon { name: "chevron_left"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Mois précédent"
                onClicked: root.shift(-1)
            }
            Label {
                text: Qt.locale("fr_FR").standaloneMonthName(root.shownMonth) + " " + root.shownYear
                horizontalAlignment: Text.AlignHCenter
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ToolButton {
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
                readonly property bool selectable: root.screenState !== null && model.month === grid.month
                                                   && day >= root.screenState.pickerEarliest
                                                   && day <= root.screenState.pickerLatest
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: model.day
                opacity: selectable ? 1 : 0.3
                color: ZorvaneTheme.palette.textPrimary
            }
            onClicked: date => root.screenState.pickDate(date)
        }
        ZorvaneButton {
            Layout.alignment: Qt.AlignRight
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.screenState.pickDate(new Date(NaN))
        }
    }
}
