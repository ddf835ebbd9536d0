import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// "Thème": the catalogue's presets. A new preset drops the colour overrides
// of both modes; the gold preset is listed but can never be chosen here.
ColumnLayout {
    id: root
    required property AppearanceEditorState editor
    spacing: 4
    Label { text: "Thème"; color: ZorvaneTheme.palette.textSecondary; font.pixelSize: 12 }
    ZorvaneComboBox {
        id: combo
        objectName: "appearance-preset"
        Layout.fillWidth: true
        enabled: root.editor.enabled
        model: root.editor.presetEntries
        textRole: "label"
        valueRole: "id"
        currentIndex: root.editor.presetIndex
        delegate: ZorvaneItemDelegate {
            id: entry
            required property var modelData
            required property int index
            width: combo.width
            enabled: entry.modelData.selectable
            highlighted: combo.highlightedIndex === entry.index
            contentItem: RowLayout {
                spacing: 8
                ColorDot { fill: entry.modelData.dot }
                Label {
                    textFormat: Text.PlainText
                    text: entry.modelData.label
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Layout.fillWidth: true
                    color: enabled ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
                }
            }
        }
        onActivated: (index) => {
            root.editor.choosePreset(root.editor.presetEntries[index].id)
            currentIndex = Qt.binding(() => root.editor.presetIndex)
        }
    }
}
