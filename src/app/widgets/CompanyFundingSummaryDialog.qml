import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The summary a funding or a cash credit shows before the PIN is asked:
// ordered rows (a small label above a selectable value), a closing text,
// "Revenir" and "Continuer avec mon PIN". Once the session it was opened
// for has moved on (`current` false) only "Revenir" stays.
//     CompanyFundingSummaryDialog { id: summary; onAnswered: ok => state.answerSummary(ok) }
//     summary.showCompanyFundingSummary(rows, closing, "Contrôler le dépôt de la cabine")
// `rows` is a list of { label, value } maps, or one object whose keys are
// the labels in order. Tapping outside or Escape answers false; the caller
// checks its own scope again after the answer. It opens with the focus on
// its confirmation, described by the whole summary: Return confirms at once
// and a screen reader reads what is confirmed.
Dialog {
    id: dialog
    // Named by its title; the focus goes back to what opened it.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: dialog; name: dialog.title }
    focus: true
    objectName: "company-funding-summary"
    property string summaryTitle: ""
    property var rows: []
    property string closingText: ""
    // The summary told with the confirmation; the rows joined when empty.
    property string summaryText: ""
    readonly property string toldSummary: {
        if (summaryText.length > 0)
            return summaryText
        const told = []
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i] && String(rows[i].value).length > 0)
                told.push(rows[i].label + " : " + rows[i].value)
        }
        if (closingText.length > 0)
            told.push(closingText)
        return told.join(". ")
    }
    property string confirmText: "Continuer avec mon PIN"
    property bool current: true
    // Set once an answer was given, so that closing does not answer again.
    property bool answeredOnce: false
    signal answered(bool confirmed)

    // Just shown, its buttons let a pointer press pass through for a double
    // click's time: the second press of the double click that opened it
    // (on the control that asked the review) neither confirms nor goes back.
    property bool settling: false
    Timer {
        id: settle
        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: dialog.settling = false
    }
    onAboutToShow: {
        settling = true
        settle.restart()
    }
    component SettlingGuard: MouseArea {
        anchors.fill: parent
        z: 1
        enabled: dialog.settling
        acceptedButtons: Qt.AllButtons
    }

    function showCompanyFundingSummary(summaryRows, closing, titleText) {
        rows = dialog.orderedRows(summaryRows)
        closingText = closing
        summaryTitle = titleText
        answeredOnce = false
        open()
    }
    function orderedRows(given) {
        if (!given)
            return []
        if (Array.isArray(given))
            return given
        // A list handed over from C++ arrives as an array-like sequence.
        if (typeof given.length === "number")
            return Array.prototype.slice.call(given)
        return Object.keys(given).map(key => ({ label: key, value: String(given[key]) }))
    }
    // While it is open the keys stay in it: a sheet closing beneath it
    // hands the focus back to what lies under it, where Return would press
    // a button of the page.
    Connections {
        target: dialog.opened && dialog.contentItem ? dialog.contentItem.Window.window : null
        function onActiveFocusItemChanged() {
            const frame = dialog.contentItem ? dialog.contentItem.parent : null
            const win = dialog.contentItem ? dialog.contentItem.Window.window : null
            const focused = win ? win.activeFocusItem : null
            for (let up = focused; up; up = up.parent) {
                if (up === frame)
                    return
            }
            if (dialog.opened && focused)
                dialog.forceActiveFocus(Qt.PopupFocusReason)
        }
    }
    function answer(confirmed) {
        if (answeredOnce)
            return
        answeredOnce = true
        close()
        answered(confirmed && current)
    }

    parent: Overlay.overlay
    modal: true
    // Closed by Escape or "Revenir", never by a press beside it: the second
    // press of a double click on the control that opened it lands outside
    // and would take the review away as it shows.
    closePolicy: Popup.CloseOnEscape
    width: Math.min(480, parent ? parent.width - 32 : 480)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    title: current ? summaryTitle : "Session modifiée"
    onClosed: answer(false)
    // The keys start on the confirmation (or on "Revenir" once the session
    // moved), once the popup's own focus handling is done.
    onOpened: Later.invoke(dialog, "focusConfirmation")
    function focusConfirmation() {
        if (!dialog.opened)
            return
        const target = confirmButton.visible ? confirmButton : backButton
        target.forceActiveFocus(Qt.TabFocusReason)
    }
    background: Rectangle {
        radius: 12
        color: ZorvaneTheme.palette.surface
        border.width: 1
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        padding: 12
        leftPadding: dialog.leftPadding
        topPadding: 16
        bottomPadding: 4
        font.pixelSize: 18
        font.weight: Font.Bold
        color: ZorvaneTheme.palette.textPrimary
    }
    // A plain Column: a Repeater in a popup's ColumnLayout is not safe here.
    contentItem: Flickable {
        id: scroller
        implicitHeight: Math.min(rowsColumn.implicitHeight,
                                 dialog.parent ? dialog.parent.height * 0.8 - 120 : rowsColumn.implicitHeight)
        contentHeight: rowsColumn.implicitHeight
        contentWidth: width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        // Nor does it select a word of the summary under it.
        SettlingGuard {}
        Column {
            id: rowsColumn
            width: scroller.width
            spacing: 10
            Label {
                visible: !dialog.current
                width: parent.width
                text: "Fermez ce formulaire et reconnectez-vous."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
            }
            Repeater {
                model: dialog.current ? dialog.rows : []
                delegate: Column {
                    required property var modelData
                    width: parent ? parent.width : 0
                    spacing: 2
                    Label {
                        width: parent.width
                        text: modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                    }
                    ZorvaneSelectableText {
                        width: parent.width
                        text: TextWrap.whole(modelData.value)
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 15
                        color: ZorvaneTheme.palette.textPrimary
                        selectionColor: ZorvaneTheme.palette.primary
                    }
                }
            }
            Label {
                visible: dialog.current && dialog.closingText.length > 0
                width: parent.width
                topPadding: 4
                text: dialog.closingText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
            }
        }
    }
    // From the right, wrapping within the card on a narrow window.
    footer: ZorvaneDialogButtons {
        // As far from the card's right edge as its lines are from its left.
        sidePadding: dialog.rightPadding
        ZorvaneButton {
            id: confirmButton
            objectName: "company-summary-confirm"
            visible: dialog.current
            text: dialog.confirmText
            Accessible.description: dialog.toldSummary
            onClicked: dialog.answer(true)
            SettlingGuard {}
        }
        ZorvaneButton {
            id: backButton
            objectName: "company-funding-summary-back"
            variant: ZorvaneButton.Text
            text: "Revenir"
            onClicked: dialog.answer(false)
            SettlingGuard {}
        }
    }
}
