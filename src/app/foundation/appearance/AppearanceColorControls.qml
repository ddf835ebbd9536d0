import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// The six colours of the mode the preview shows, each opening the colour
// picker; the contrast warnings of that mode below.
ColumnLayout {
    id: root
    required property AppearanceEditorState editor
    spacing: 6

    Label {
        objectName: "appearance-color-title"
        textFormat: Text.PlainText
        text: root.editor.colorTitle
        color: ZorvaneTheme.palette.textPrimary
        font.pixelSize: 16
        font.weight: Font.DemiBold
    }
    Flow {
        spacing: 6
        Layout.fillWidth: true
        Repeater {
            model: root.editor.colorChips
            delegate: ZorvaneButton {
                id: chip
                required property var modelData
                objectName: "appearance-color-" + chip.modelData.token
                variant: ZorvaneButton.Text
                enabled: root.editor.enabled
                text: chip.modelData.label
                leftPadding: 32
                ColorDot {
                    fill: chip.modelData.color
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                }
                onClicked: picker.openFor(chip.modelData.token, chip.modelData.label, chip.modelData.color,
                                          chip.modelData.overridden)
            }
        }
    }
    Repeater {
        model: root.editor.contrastIssues
        delegate: Label {
            required property string modelData
            textFormat: Text.PlainText
            text: modelData
            color: ZorvaneTheme.palette.warning
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            Layout.topMargin: 4
        }
    }

    ColorPickerDialog {
        id: picker
        property string token
        onApplied: (hex) => root.editor.setColor(token, hex)
        onResetRequested: root.editor.setColor(token, "")
        function openFor(tokenName, label, color, canResetColor) {
            token = tokenName
            title = label
            canReset = canResetColor
            pickerState.initial = color
            open()
        }
    }
}
