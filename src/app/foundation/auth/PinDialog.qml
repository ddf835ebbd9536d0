import QtQuick
import QtQuick.Controls
import Zorvane.Auth

// The transaction-PIN dialog. Opened by showPinDialog; all its logic lives
// in PinDialogState.
Popup {
    id: dialog

    property string title: "Code PIN"
    property string subtitle
    // The money step that asks it, for the walks over every step.
    property string stepName
    readonly property PinDialogState dialogState: pinState
    // What the PIN confirms, as its caller put it: the title, then the
    // summary when one is given.
    readonly property string confirms: subtitle.length > 0 ? title + ". " + subtitle : title
    // How many digits were typed, never which.
    readonly property string countText: pinState.digitCount === 0 ? "Aucun chiffre sur " + panel.length
                                        : pinState.digitCount + (pinState.digitCount > 1 ? " chiffres sur " : " chiffre sur ") + panel.length
    // What had the focus when the dialog took it: it gets it back once the
    // dialog is closed, whatever closed it.
    property Item opener: null
    // A screen reader names the dialog by its title (Qt names no popup).
    function publishName() {
        if (!contentItem || !contentItem.parent)
            return
        contentItem.parent.Accessible.name = title
        contentItem.parent.Accessible.description = panel.subtitle
    }
    onTitleChanged: publishName()
    onSubtitleChanged: publishName()
    onAboutToShow: {
        panel.shownAt = Date.now()
        publishName()
    }

    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - leftMargin - rightMargin, 420) : 420
    height: parent ? Math.min(implicitHeight, parent.height - topMargin - bottomMargin) : implicitHeight
    leftMargin: 18
    rightMargin: 18
    topMargin: 24
    bottomMargin: 24
    padding: 0
    background: Item {}

    // Another modal popup opened over this one makes it no longer the
    // current one: a PIN typed meanwhile is not submitted.
    ModalPopupStack {
        id: modals
        overlay: keyScope.Overlay.overlay
    }

    PinDialogState {
        id: pinState
        subtitle: dialog.subtitle
        stepName: dialog.stepName
        shown: dialog.visible
        current: modals.top === dialog
    }

    contentItem: ScrollView {
        id: scroller
        clip: true
        contentWidth: availableWidth
        implicitHeight: panel.implicitHeight

        FocusScope {
            id: keyScope
            width: scroller.availableWidth
            implicitHeight: panel.implicitHeight
            focus: true
            // The focus lands here: a code entry named by what it confirms,
            // told the count of digits typed (never marked as a password
            // field: Qt then drops its name).
            Accessible.role: Accessible.EditableText
            Accessible.focusable: true
            Accessible.name: dialog.confirms
            Accessible.description: dialog.countText

            Keys.onPressed: (event) => {
                event.accepted = pinState.handleKey(event.key, event.isAutoRepeat)
            }
            Keys.onEscapePressed: (event) => {
                event.accepted = pinState.back()
            }

            ZorvanePinEntryPanel {
                id: panel
                width: parent.width
                title: dialog.title
                subtitle: dialog.subtitle.length > 0 ? dialog.subtitle : "Saisissez votre PIN à quatre chiffres."
                digitCount: pinState.digitCount
                length: 4
                busy: pinState.validating
                errorText: pinState.errorText
                icon: "lock"
                biometricAvailable: false
                cancelAvailable: true
                biometricLabel: "Utiliser la biométrie"
                cancelLabel: "Annuler"
                onDigitPressed: (digit) => pinState.addDigit(digit)
                onBackspacePressed: pinState.removeDigit()
                onCancelPressed: pinState.cancel()
            }
        }
    }

    // The keys come here as soon as the card shows, not once its opening
    // animation is over: digits typed meanwhile (or the review closing
    // beneath handing the focus back to the page) are not lost.
    function takeKeys() {
        const win = keyScope.Window.window
        const focused = win ? win.activeFocusItem : null
        if (!opener && focused && !dialog.holds(focused))
            opener = focused
        keyScope.forceActiveFocus()
    }
    onVisibleChanged: if (visible) takeKeys()
    onOpened: takeKeys()
    // While it is the dialog on top, the keys stay here: a sheet that
    // closes beneath it hands the focus back to what lies under it (a
    // button of the page or of another sheet), where the digits would be
    // lost or press that button.
    Connections {
        target: dialog.visible ? keyScope.Window.window : null
        function onActiveFocusItemChanged() {
            const win = keyScope.Window.window
            const focused = win ? win.activeFocusItem : null
            if (dialog.visible && pinState.shown && modals.top === dialog && (!focused || !dialog.holds(focused)))
                keyScope.forceActiveFocus()
        }
    }
    function holds(item) {
        for (let up = item; up; up = up.parent) {
            if (up === keyScope)
                return true
        }
        return false
    }
    // Closed from outside (a lock or a sign-out closes every popup), the
    // dialog answers its caller: cancelled. After its own answer this does
    // nothing, and a PIN being checked still ends with the check's answer.
    onClosed: {
        const back = opener
        opener = null
        pinState.cancel()
        if (back && back.visible && back.enabled)
            pinState.giveKeysBack(back)
        else
            Qt.callLater(dialog.focusTheWindow)
    }
    // The opener gone (or none had the focus), the first control of the
    // window takes it once the popups closing with the dialog are done,
    // unless something has it by then: the keyboard is never left on nothing.
    function focusTheWindow() {
        const win = dialog.parent ? dialog.parent.Window.window : null
        if (!win || dialog.visible)
            return
        const focused = win.activeFocusItem
        if (focused && focused !== win.contentItem && focused.visible)
            return
        const next = win.contentItem.nextItemInFocusChain(true)
        if (next && next !== win.contentItem && next.visible && next.enabled)
            next.forceActiveFocus(Qt.TabFocusReason)
    }

    Connections {
        target: pinState
        function onFinished() {
            dialog.close()
        }
        function onFocusRequested() {
            keyScope.forceActiveFocus()
        }
        function onErrorShown() {
            panel.shakeError()
        }
    }
}
