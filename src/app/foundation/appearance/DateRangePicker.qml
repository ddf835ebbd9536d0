import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// A range of days chosen on a month grid: the first tap sets the start,
// the second the end. "Valider" gives both as "YYYY-MM-DD".
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    // The style follows the application's theme (popups and pages alike).
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    objectName: "date-range-picker"
    readonly property DateRangePickerState pickerState: DateRangePickerState {}
    signal chosen(string start, string end)

    title: "Choisir les dates"
    modal: true
    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.width: 1
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        textFormat: Text.PlainText
        text: root.title
        padding: 20
        bottomPadding: 4
        color: ZorvaneTheme.palette.textPrimary
        font.pixelSize: 18
        font.weight: Font.Bold
        elide: Text.ElideRight
    }
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 360)

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ZorvaneToolButton {
                enabled: root.pickerState.canGoBack
                contentItem: ZorvaneIcon { name: "chevron_left"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Mois précédent"
                onClicked: root.pickerState.previousMonth()
            }
            Label {
                objectName: "date-range-month"
                textFormat: Text.PlainText
                text: root.pickerState.monthTitle
                horizontalAlignment: Text.AlignHCenter
                color: ZorvaneTheme.palette.textPrimary
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
            ZorvaneToolButton {
                enabled: root.pickerState.canGoForward
                contentItem: ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textPrimary }
                Accessible.name: "Mois suivant"
                onClicked: root.pickerState.nextMonth()
            }
        }
        Grid {
            id: grid
            columns: 7
            columnSpacing: 2
            rowSpacing: 2
            Layout.fillWidth: true
            readonly property real cellWidth: Math.floor((width - 6 * columnSpacing) / 7)
            Repeater {
                model: ["L", "M", "M", "J", "V", "S", "D"]
                delegate: Label {
                    required property string modelData
                    width: grid.cellWidth
                    textFormat: Text.PlainText
                    text: modelData
                    horizontalAlignment: Text.AlignHCenter
                    color: ZorvaneTheme.palette.textSecondary
                }
            }
            Repeater {
                model: root.pickerState.cells
                delegate: Rectangle {
                    id: cell
                    required property var modelData
                    width: grid.cellWidth
                    height: 36
                    radius: 18
                    color: modelData.edge ? ZorvaneTheme.palette.primary
                         : modelData.inRange ? ZorvaneTheme.palette.primaryContainer : "transparent"
                    opacity: modelData.selectable ? 1 : 0.35
                    Label {
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: cell.modelData.day
                        color: cell.modelData.edge ? ZorvaneTheme.palette.onBrand
                             : cell.modelData.inMonth ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
                    }
                    ZorvaneTile {
                        anchors.fill: parent
                        radius: cell.radius
                        enabled: cell.modelData.selectable
                        text: cell.modelData.date
                        Accessible.checkable: true
                        Accessible.checked: cell.modelData.edge === true
                        onClicked: root.pickerState.chooseText(cell.modelData.date)
                    }
                }
            }
        }
        Label {
            objectName: "date-range-text"
            textFormat: Text.PlainText
            text: root.pickerState.rangeText
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }

    footer: ZorvaneDialogButtonBox {
        background: null
        ZorvaneButton {
            variant: ZorvaneButton.Text
            text: "Annuler"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        ZorvaneButton {
            text: "Valider"
            enabled: root.pickerState.complete
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: chosen(pickerState.startText, pickerState.endText)
}
