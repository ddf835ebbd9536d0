import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One input of the institution payment form: its label above, a filled
// rounded input on the surface colour, its refusal below.
ColumnLayout {
    id: root
    property string label: ""
    property string text: ""
    property string errorText: ""
    property string suffixText: ""
    property bool readOnly: false
    property int inputMethodHints: Qt.ImhNone
    property string placeholderText: ""
    // An icon button at the end of the input (the calendar of a date).
    property string actionIcon: ""
    property string actionLabel: ""
    signal textEdited(string text)
    signal actionClicked()

    spacing: 4

    Label { text: root.label; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true; wrapMode: Text.Wrap }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        TextField {
            id: input
            objectName: root.objectName + "-input"
            text: root.text
            readOnly: root.readOnly
            enabled: root.enabled
            inputMethodHints: root.inputMethodHints
            color: ZorvaneTheme.palette.textPrimary
            placeholderText: root.placeholderText
            placeholderTextColor: ZorvaneTheme.palette.textSecondary
            Accessible.name: root.label
            background: Rectangle {
                implicitHeight: 44
                radius: 12
                color: ZorvaneTheme.palette.surface
                border.width: root.errorText.length > 0 ? 1 : 0
                border.color: ZorvaneTheme.palette.danger
            }
            Layout.fillWidth: true
            onTextEdited: root.textEdited(text)
        }
        Label { visible: root.suffixText.length > 0; text: root.suffixText; color: ZorvaneTheme.palette.textSecondary }
        ToolButton {
            visible: root.actionIcon.length > 0
            enabled: root.enabled
            contentItem: ZorvaneIcon { name: root.actionIcon; color: ZorvaneTheme.palette.primary }
            ToolTip.visible: hovered
            ToolTip.text: root.actionLabel
            Accessible.name: root.actionLabel
            onClicked: root.actionClicked()
        }
    }
    Label {
        visible: root.errorText.length > 0
        text: root.errorText
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
}
