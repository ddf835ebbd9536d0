import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A label above a wrap of chips, one per value; the chip of `value` is
// selected. Tapping any chip, also the selected one, chooses its value.
ColumnLayout {
    id: root
    property string label
    property string value
    // {word, label, icon}
    property var entries: []
    property bool interactive: true
    signal chosen(string word)

    spacing: 3
    Label {
        textFormat: Text.PlainText
        text: root.label
        color: ZorvaneTheme.palette.textPrimary
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
    Flow {
        spacing: 6
        Layout.fillWidth: true
        Repeater {
            model: root.entries
            delegate: ChoiceChip {
                id: chip
                required property var modelData
                objectName: "choice-" + root.label + "-" + chip.modelData.word
                selected: chip.modelData.word === root.value
                enabled: root.interactive
                text: chip.modelData.label
                onClicked: root.chosen(chip.modelData.word)
            }
        }
    }
}
