import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One entry of a bottom sheet: icon, label and a trailing mark.
ZorvaneItemDelegate {
    id: root
    property string iconName: ""
    property color iconColor: ZorvaneTheme.palette.icon
    property bool selectedEntry: false
    // "check", "chevron_right" or empty.
    property string trailing: ""

    width: parent ? parent.width : 320
    highlighted: selectedEntry
    Accessible.name: text
    // Up and Down walk the sheet's entries; Tab still goes on past them.
    readonly property bool sheetEntry: true
    Keys.onUpPressed: (event) => event.accepted = root.stepTo(false)
    Keys.onDownPressed: (event) => event.accepted = root.stepTo(true)
    // Gives the keyboard to the next entry beside this one that takes it
    // (the one before when `forward` is false); false at either end.
    function stepTo(forward) {
        const rows = parent ? parent.children : []
        let at = -1
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i] === root)
                at = i
        }
        if (at < 0)
            return false
        for (let i = forward ? at + 1 : at - 1; i >= 0 && i < rows.length; i += forward ? 1 : -1) {
            const row = rows[i]
            if (row.sheetEntry === true && row.visible && row.enabled && row.focusPolicy !== Qt.NoFocus) {
                row.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                return true
            }
        }
        return false
    }
    contentItem: RowLayout {
        spacing: 14
        ZorvaneIcon { name: root.iconName; color: root.selectedEntry ? ZorvaneTheme.palette.primary : root.iconColor; size: 20 }
        Label {
            textFormat: Text.PlainText
            text: root.text
            color: root.selectedEntry ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textPrimary
            font.bold: root.selectedEntry
            Layout.fillWidth: true
            elide: Text.ElideRight
        }
        ZorvaneIcon {
            visible: root.trailing.length > 0
            name: root.trailing
            color: root.selectedEntry ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
            size: 16
        }
    }
}
