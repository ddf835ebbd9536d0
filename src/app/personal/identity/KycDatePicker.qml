import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The date of a document: day, month and year within the range the screen
// state gives; "Valider" hands the three numbers to `picked`.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    header: ZorvaneDialogTitle { dialog: root }
    objectName: "kyc-date-picker"
    property string which: ""
    property var range: ({})
    signal picked(string which, int year, int month, int day)

    readonly property int minYear: range.minimum ? range.minimum.year : 1900
    readonly property int maxYear: range.maximum ? range.maximum.year : 2100
    readonly property var days: Array.from({ length: 31 }, (_, i) => String(i + 1))
    readonly property var years: Array.from({ length: Math.max(0, maxYear - minYear + 1) }, (_, i) => String(minYear + i))
    readonly property var months: ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août",
        "septembre", "octobre", "novembre", "décembre"]

    function openFor(kind, dateRange) {
        which = kind
        range = dateRange
        const initial = dateRange.initial
        dayBox.currentIndex = initial.day - 1
        monthBox.currentIndex = initial.month - 1
        yearBox.currentIndex = initial.year - minYear
        open()
    }

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    title: range.helpText ? range.helpText : ""
    background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface }

    contentItem: RowLayout {
        spacing: 8
        ZorvaneComboBox {
            id: dayBox
            objectName: "kyc-date-day"
            label: "Jour"
            model: root.days
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            id: monthBox
            objectName: "kyc-date-month"
            label: "Mois"
            model: root.months
            Layout.fillWidth: true
            Layout.preferredWidth: 2
        }
        ZorvaneComboBox {
            id: yearBox
            objectName: "kyc-date-year"
            label: "Année"
            model: root.years
            Layout.fillWidth: true
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.close() }
        ZorvaneButton {
            objectName: "kyc-date-confirm"
            text: "Valider"
            variant: ZorvaneButton.Text
            onClicked: {
                root.picked(root.which, root.minYear + yearBox.currentIndex, monthBox.currentIndex + 1,
                            dayBox.currentIndex + 1)
                root.close()
            }
        }
        Item { implicitWidth: 8 }
    }
}
