import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A form field of the authentication pages: its label, a prefix icon, the
// text on a filled rounded box, the password toggle for secrets, and the
// form's message under it.
ColumnLayout {
    id: root
    property alias text: input.text
    property string label: ""
    property string hint: ""
    property string icon: ""
    property bool isPassword: false
    property bool toggleEnabled: true
    property int inputMethodHints: Qt.ImhNone
    property string errorText: ""
    readonly property bool hasError: errorText.length > 0
    readonly property alias field: input
    readonly property alias visibility: toggle

    signal edited(string text)
    signal submitted()

    function clear() { input.clear() }

    spacing: 4
    Layout.fillWidth: true

    Label {
        text: root.label
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.caption.font
        color: input.activeFocus ? (root.hasError ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.accent)
                                 : ZorvaneTheme.palette.textSecondary
        Layout.leftMargin: 4
    }

    Rectangle {
        id: box
        Layout.fillWidth: true
        implicitHeight: Math.max(52, input.implicitHeight + 8)
        radius: 16
        color: Qt.rgba(ZorvaneTheme.palette.appBackgroundSecondary.r, ZorvaneTheme.palette.appBackgroundSecondary.g,
                       ZorvaneTheme.palette.appBackgroundSecondary.b, 0.6)
        border.width: root.hasError ? (input.activeFocus ? 1.6 : 1.2) : (input.activeFocus ? 1.6 : 1)
        border.color: root.hasError ? ZorvaneTheme.palette.danger
                                    : input.activeFocus ? ZorvaneTheme.palette.accent
                                                        : Qt.rgba(ZorvaneTheme.palette.border.r, ZorvaneTheme.palette.border.g,
                                                                  ZorvaneTheme.palette.border.b, 0.6)

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: root.isPassword ? 6 : 16
            spacing: 10

            ZorvaneIcon {
                visible: root.icon.length > 0
                name: root.icon
                size: 20
                color: ZorvaneTheme.palette.textSecondary
            }
            TextField {
                id: input
                objectName: "auth-field-input"
                Layout.fillWidth: true
                placeholderText: root.hint
                placeholderTextColor: ZorvaneTheme.palette.textSecondary
                color: ZorvaneTheme.palette.textPrimary
                font: ZorvaneTheme.text.body.font
                echoMode: root.isPassword && toggle.obscured ? TextInput.Password : TextInput.Normal
                inputMethodHints: root.isPassword ? (Qt.ImhHiddenText | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                                                     | Qt.ImhNoAutoUppercase)
                                                  : root.inputMethodHints
                background: null
                leftPadding: 0
                rightPadding: 0
                topPadding: 8
                bottomPadding: 8
                selectByMouse: true
                Accessible.name: root.label
                onTextEdited: root.edited(text)
                onAccepted: root.submitted()
            }
            PasswordVisibility {
                id: toggle
                visible: root.isPassword
                enabled: root.toggleEnabled
            }
        }
    }

    Label {
        objectName: "auth-field-error"
        visible: root.hasError
        text: root.errorText
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.caption.font
        color: ZorvaneTheme.palette.danger
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 4
    }
}
