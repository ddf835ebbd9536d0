import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Protection

// A labelled three-line text field with a length bound and the form's
// message under it.
ColumnLayout {
    id: root
    property alias text: area.text
    property string label: ""
    property int limit: 500
    property string errorText: ""
    readonly property alias area: area

    function clear() { area.clear() }

    spacing: 4
    Layout.fillWidth: true

    Label {
        text: root.label
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.caption.font
        color: ZorvaneTheme.palette.textSecondary
        Layout.leftMargin: 4
    }
    TextArea {
        id: area
        objectName: "protection-text-area-input"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(implicitHeight, 3 * font.pixelSize * 1.5 + 24)
        wrapMode: TextEdit.Wrap
        color: ZorvaneTheme.palette.textPrimary
        font: ZorvaneTheme.text.body.font
        inputMethodHints: Qt.ImhNoPredictiveText
        onTextChanged: {
            const kept = ProtectionInput.limited(text, root.limit)
            if (kept !== text)
                text = kept
        }
        background: Rectangle {
            radius: 16
            color: Qt.rgba(ZorvaneTheme.palette.appBackgroundSecondary.r, ZorvaneTheme.palette.appBackgroundSecondary.g,
                           ZorvaneTheme.palette.appBackgroundSecondary.b, 0.6)
            border.width: 1
            border.color: root.errorText.length > 0 ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.border
        }
    }
    Label {
        visible: root.errorText.length > 0
        text: root.errorText
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.caption.font
        color: ZorvaneTheme.palette.danger
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 4
    }
}
