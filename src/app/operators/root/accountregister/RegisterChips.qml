import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Appearance

// A row of chips [{label, tone}], each in its palette role.
Flow {
    id: root
    property var chips: []
    spacing: 6
    Repeater {
        model: root.chips
        delegate: RootChip {
            required property var modelData
            label: modelData.label
            color: modelData.tone === "success" ? ZorvaneTheme.palette.success
                 : modelData.tone === "warning" ? ZorvaneTheme.palette.warning
                 : modelData.tone === "accent" ? ZorvaneTheme.palette.accent
                 : ZorvaneTheme.palette.textSecondary
        }
    }
}
