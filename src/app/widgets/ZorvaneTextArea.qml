import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The one multi-line text field of every page, drawn as ZorvaneTextField:
// its label above a filled rounded box, the helper or error line under it.
// The box grows with the text from `minimumLines` to `maximumLines` lines,
// then the text scrolls inside it. With `submitOnEnter`, Enter gives
// `submitted()` and Shift+Enter breaks the line; otherwise Enter breaks it.
// `field` names the text area itself, for code that gives it focus. Tab and
// Shift+Tab move the focus on, as in every other field: they never type a
// tab character.
FocusScope {
    id: root

    property alias text: area.text
    property alias placeholderText: area.placeholderText
    property alias readOnly: area.readOnly
    property alias inputMethodHints: area.inputMethodHints
    property string label: ""
    property string helperText: ""
    property string errorText: ""
    property int minimumLines: 1
    property int maximumLines: 4
    property bool submitOnEnter: false
    // The longest text kept, in characters (-1: no limit).
    property int maximumLength: -1
    property ZorvaneThemeView theme: ZorvaneTheme
    readonly property alias field: area
    readonly property bool hasError: errorText.length > 0
    readonly property int lineCount: area.lineCount

    // Enter pressed with `submitOnEnter`.
    signal submitted()
    // The text changed by the user (typing, pasting, deleting).
    signal textEdited()

    readonly property int boxPadding: 14
    readonly property real labelSpace: labelText.visible ? labelText.implicitHeight + 6 : 0
    readonly property real lineSpace: lineText.visible ? lineText.implicitHeight + 4 : 0
    readonly property real lineHeight: metrics.lineSpacing
    readonly property real textHeight: Math.min(Math.max(area.contentHeight, minimumLines * lineHeight),
                                                Math.max(1, maximumLines) * lineHeight)
    readonly property real boxHeight: Math.max(48, textHeight + 24)
    readonly property color toneColor: hasError ? theme.palette.danger
                                                : theme.dark ? theme.palette.primary300 : theme.palette.primary

    implicitWidth: 240
    implicitHeight: labelSpace + boxHeight + lineSpace
    // Focus given to the control goes to its text.
    onActiveFocusChanged: if (activeFocus && !area.activeFocus) area.forceActiveFocus()

    // The text area itself is what a screen reader reads (below).

    FontMetrics {
        id: metrics
        font: root.theme.text.body.font
    }

    Label {
        id: labelText
        objectName: "zorvane-field-label"
        visible: root.label.length > 0
        text: root.label
        textFormat: Text.PlainText
        font: root.theme.text.caption.font
        color: root.hasError || area.activeFocus ? root.toneColor : root.theme.palette.textSecondary
        elide: Text.ElideRight
        x: 4
        y: 0
        width: root.width - 8
    }

    Rectangle {
        id: box
        y: root.labelSpace
        width: root.width
        height: root.boxHeight
        radius: 12
        color: root.readOnly ? "transparent" : root.theme.palette.surface
        border.width: area.activeFocus || root.hasError ? 2 : 1
        border.color: root.hasError || area.activeFocus ? root.toneColor : root.theme.palette.border
        opacity: root.enabled ? 1 : 0.55
    }

    ScrollView {
        id: scroller
        x: box.x
        y: box.y + (box.height - height) / 2
        width: box.width
        height: root.textHeight
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        TextArea {
            id: area
            objectName: "zorvane-text-area"
            focus: true
            color: root.theme.palette.textPrimary
            placeholderTextColor: root.theme.palette.textSecondary
            selectionColor: root.theme.palette.primary
            selectedTextColor: root.theme.palette.onBrand
            font: root.theme.text.body.font
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            inputMethodHints: Qt.ImhMultiLine
            leftPadding: root.boxPadding
            rightPadding: root.boxPadding
            topPadding: 0
            bottomPadding: 0
            background: null
            // The wheel moves the text while it scrolls, else the page.
            ZorvanePageWheel {}

            property bool trimming: false
            onTextChanged: {
                if (root.maximumLength >= 0 && length > root.maximumLength && !trimming) {
                    trimming = true
                    remove(root.maximumLength, length)
                    trimming = false
                }
                if (activeFocus)
                    root.textEdited()
            }

            function submitKey(event) {
                if (root.submitOnEnter && !(event.modifiers & Qt.ShiftModifier)) {
                    event.accepted = true
                    root.submitted()
                } else {
                    event.accepted = false
                }
            }
            Accessible.name: root.label.length > 0 ? root.label : root.placeholderText
            Accessible.description: root.hasError ? root.errorText : root.helperText
            function moveFocus(forward) {
                const next = area.nextItemInFocusChain(forward)
                if (next && next !== area)
                    next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            }
            Keys.onTabPressed: (event) => { event.accepted = true; moveFocus(true) }
            Keys.onBacktabPressed: (event) => { event.accepted = true; moveFocus(false) }
            Keys.onReturnPressed: (event) => submitKey(event)
            Keys.onEnterPressed: (event) => submitKey(event)
        }
    }

    Label {
        id: lineText
        objectName: root.hasError ? "zorvane-field-error" : "zorvane-field-helper"
        visible: text.length > 0
        text: root.hasError ? root.errorText : root.helperText
        textFormat: Text.PlainText
        font: root.theme.text.caption.font
        color: root.hasError ? root.theme.palette.danger : root.theme.palette.textSecondary
        wrapMode: Text.Wrap
        x: 4
        y: box.y + box.height + 4
        width: root.width - 8
    }

    // The error told as an alert as it appears (a label is only ever read
    // as static text) while the focus is elsewhere; a focused field tells
    // it as its description instead.
    Item {
        id: errorAlert
        objectName: "zorvane-field-error-alert"
        visible: root.hasError && !area.activeFocus
        x: lineText.x
        y: lineText.y
        width: lineText.width
        height: lineText.height
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.errorText
        readonly property ZorvaneAlertTeller teller: ZorvaneAlertTeller { item: errorAlert; text: root.errorText }
    }
}
