import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A day between two bounds, one month at a time, shown while `shown` holds.
// `picked` carries the chosen day, or an invalid date when the user closed
// the picker without a choice.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    property bool shown: false
    property date earliest: new Date()
    property date latest: new Date()
    // The month shown first.
    property date start: new Date()
    property string helpText: ""
    property int shownYear: 2026
    property int shownMonth: 0
    signal picked(date day)

    visible: shown
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, (parent ? parent.width : 360) - 32)
    padding: 16
    enter: Transition {}
    exit: Transition {}
    onAboutToShow: {
        shownYear = start.getFullYear()
        shownMonth = start.getMonth()
    }
    onClosed: if (root.shown) root.picked(new Date(NaN))
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        textFormat: Text.PlainText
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
                readonly property bool selectable: model.month === grid.month && day >= root.earliest
                                                   && day <= root.latest
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: model.day
                opacity: selectable ? 1 : 0.3
                color: ZorvaneTheme.palette.textPrimary
            }
            onClicked: date => root.picked(date)
        }
        Label {
            visible: text.length > 0
            textFormat: Text.PlainText
            text: root.helpText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneButton {
            Layout.alignment: Qt.AlignRight
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.picked(new Date(NaN))
        }
    }
}
