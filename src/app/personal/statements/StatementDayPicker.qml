import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The choice of one calendar day between two limits: the year first, then
// the month and the day. The page's state decides what the chosen day does.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    property string help: ""
    property var minimum: ({})
    property var maximum: ({})
    property var initial: ({})
    signal chosen(int year, int month, int day)

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, (parent ? parent.width : 360) - 32)
    title: root.help
    standardButtons: Dialog.NoButton
    padding: 16
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        textFormat: Text.PlainText
        text: root.help
        padding: 16
        bottomPadding: 0
        font.bold: true
        font.pixelSize: 16
        color: ZorvaneTheme.palette.textPrimary
    }

    function daysIn(y, m) { return new Date(y, m, 0).getDate() }

    onAboutToShow: {
        year.value = root.initial.year || 2000
        month.value = root.initial.month || 1
        day.value = root.initial.day || 1
        year.forceActiveFocus()
    }

    contentItem: ColumnLayout {
        spacing: 12
        GridLayout {
            columns: 2
            columnSpacing: 12
            Layout.fillWidth: true
            Label { text: "Année"; color: ZorvaneTheme.palette.textSecondary }
            SpinBox {
                id: year
                objectName: "picker-year"
                from: root.minimum.year || 2000
                to: root.maximum.year || 2000
                editable: true
                textFromValue: function(value) { return String(value) }
                Layout.fillWidth: true
            }
            Label { text: "Mois"; color: ZorvaneTheme.palette.textSecondary }
            SpinBox { id: month; objectName: "picker-month"; from: 1; to: 12; editable: true; Layout.fillWidth: true }
            Label { text: "Jour"; color: ZorvaneTheme.palette.textSecondary }
            SpinBox {
                id: day
                objectName: "picker-day"
                from: 1
                to: root.daysIn(year.value, month.value)
                editable: true
                Layout.fillWidth: true
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            StatementChip { objectName: "picker-cancel"; text: "Annuler"; onClicked: root.reject() }
            StatementChip {
                objectName: "picker-choose"
                text: "Choisir"
                selected: true
                onClicked: {
                    root.chosen(year.value, month.value, day.value)
                    root.accept()
                }
            }
        }
    }
}
