import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The one text field of every page: its label above a filled rounded box,
// an optional prefix and suffix inside the box, the helper line or the
// error line (in the error colour) under it. `password` hides the text
// behind an eye that shows it; `amount` asks for the decimal keyboard and
// accepts only a decimal number (point or comma, grouping spaces), with a
// sign kept as typed so that the form refuses it rather than the field
// silently dropping it. The control is the text
// field itself, so every TextField property and signal is at hand; `field`
// names it for code that gives it focus.
TextField {
    id: root

    property string label: ""
    property string helperText: ""
    property string errorText: ""
    property string prefixText: ""
    property string suffixText: ""
    property bool password: false
    property bool amount: false
    // A symbol before the text.
    property string iconName: ""
    // Whether a password has its eye (a PIN is never shown).
    property bool revealable: true
    // Whether a password is shown in the clear (the eye).
    property bool revealed: false
    property ZorvaneThemeView theme: ZorvaneTheme
    readonly property alias field: root
    readonly property bool hasError: errorText.length > 0

    readonly property int boxPadding: 14
    readonly property real labelSpace: labelText.visible ? labelText.implicitHeight + 6 : 0
    readonly property real lineSpace: lineText.visible ? lineText.implicitHeight + 4 : 0
    readonly property color toneColor: hasError ? theme.palette.danger
                                                : theme.dark ? theme.palette.primary300 : theme.palette.primary

    color: theme.palette.textPrimary
    placeholderTextColor: theme.palette.textSecondary
    selectionColor: theme.palette.primary
    selectedTextColor: theme.palette.onBrand
    font: theme.text.body.font
    selectByMouse: true
    verticalAlignment: TextInput.AlignVCenter
    echoMode: password && !revealed ? TextInput.Password : TextInput.Normal
    inputMethodHints: password ? (Qt.ImhHiddenText | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase)
                               : amount ? (Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText) : Qt.ImhNone
    validator: amount ? amountValidator : null

    topInset: labelSpace
    bottomInset: lineSpace
    leftInset: 0
    rightInset: 0
    topPadding: labelSpace + 12
    bottomPadding: lineSpace + 12
    leftPadding: boxPadding + (leadingIcon.visible ? leadingIcon.width + 10 : 0)
                 + (prefixLabel.visible ? prefixLabel.implicitWidth + 6 : 0)
    rightPadding: boxPadding + (suffixLabel.visible ? suffixLabel.implicitWidth + 6 : 0)
                  + (eye.visible ? eye.width : 0)
    implicitWidth: 240
    implicitHeight: labelSpace + lineSpace + Math.max(48, contentHeight + 24)

    Accessible.name: AccessibleText.spoken(label.length > 0 ? label : placeholderText)
    Accessible.description: hasError ? errorText : helperText
    Accessible.passwordEdit: password && !revealed

    // The wheel over the field moves its page.
    ZorvanePageWheel {}

    RegularExpressionValidator {
        id: amountValidator
        regularExpression: /[-+−]?[0-9   ]*([.,][0-9]*)?/
    }

    background: Rectangle {
        implicitHeight: 48
        radius: 12
        color: root.readOnly ? "transparent" : root.theme.palette.surface
        border.width: root.activeFocus || root.hasError ? 2 : 1
        border.color: root.hasError || root.activeFocus ? root.toneColor : root.theme.palette.border
        opacity: root.enabled ? 1 : 0.55
    }

    Label {
        id: labelText
        objectName: "zorvane-field-label"
        visible: root.label.length > 0
        text: root.label
        textFormat: Text.PlainText
        font: root.theme.text.caption.font
        color: root.hasError || root.activeFocus ? root.toneColor : root.theme.palette.textSecondary
        elide: Text.ElideRight
        x: 4
        y: 0
        width: root.width - 8
    }

    ZorvaneIcon {
        id: leadingIcon
        visible: root.iconName.length > 0
        name: root.iconName
        size: 20
        color: root.theme.palette.textSecondary
        x: root.boxPadding
        y: root.topInset + (root.height - root.topInset - root.bottomInset - height) / 2
    }

    Label {
        id: prefixLabel
        visible: root.prefixText.length > 0
        text: root.prefixText
        textFormat: Text.PlainText
        font: root.font
        color: root.theme.palette.textSecondary
        x: root.boxPadding + (leadingIcon.visible ? leadingIcon.width + 10 : 0)
        y: root.topInset + (root.height - root.topInset - root.bottomInset - height) / 2
    }

    Label {
        id: suffixLabel
        visible: root.suffixText.length > 0
        text: root.suffixText
        textFormat: Text.PlainText
        font: root.font
        color: root.theme.palette.textSecondary
        x: root.width - root.boxPadding - (eye.visible ? eye.width : 0) - width
        y: root.topInset + (root.height - root.topInset - root.bottomInset - height) / 2
    }

    // The eye of a password: shows or hides the text. A Tab stop after the
    // field (a click leaves the focus in the field), pressed by Space,
    // Return and Enter.
    AbstractButton {
        id: eye
        objectName: "password-visibility"
        visible: root.password && root.revealable
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
        Keys.onPressed: (event) => ButtonKeys.pressAsSpace(eye, event, true)
        Keys.onReleased: (event) => ButtonKeys.pressAsSpace(eye, event, false)
        ZorvaneFocusRing { control: eye; radius: 20; anchors.margins: 2 }
        hoverEnabled: true
        width: 40
        height: 40
        x: root.width - width - 4
        y: root.topInset + (root.height - root.topInset - root.bottomInset - height) / 2
        readonly property string hint: root.revealed ? "Masquer le mot de passe" : "Afficher le mot de passe"
        Accessible.name: hint
        ZorvaneToolTip {
            visible: parent.hovered
            text: parent.hint
        }
        contentItem: ZorvaneIcon {
            name: root.revealed ? "visibility_off" : "visibility"
            size: 20
            color: root.theme.palette.textSecondary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: root.revealed = !root.revealed
    }

    Label {
        id: lineText
        objectName: root.hasError ? "zorvane-field-error" : "zorvane-field-helper"
        visible: text.length > 0
        text: TextWrap.whole(root.hasError ? root.errorText : root.helperText)
        textFormat: Text.PlainText
        font: root.theme.text.caption.font
        color: root.hasError ? root.theme.palette.danger : root.theme.palette.textSecondary
        wrapMode: Text.Wrap
        x: 4
        y: root.height - root.bottomInset + 4
        width: root.width - 8
    }

    // The error told as an alert as it appears (a label is only ever read
    // as static text) while the focus is elsewhere; a focused field tells
    // it as its description instead.
    Item {
        id: errorAlert
        objectName: "zorvane-field-error-alert"
        visible: root.hasError && !root.activeFocus
        x: lineText.x
        y: lineText.y
        width: lineText.width
        height: lineText.height
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.errorText
        readonly property ZorvaneAlertTeller teller: ZorvaneAlertTeller { item: errorAlert; text: root.errorText }
    }
}
