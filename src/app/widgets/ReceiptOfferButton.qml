import QtQuick
import QtQuick.Controls
import Zorvane.Widgets

// The "Reçu" a page offers beside the outcome it told of a money step:
//     ReceiptOfferButton {
//         offered: state.outcome.hasReceipt
//         about: "Ouvrir le reçu du dépôt"
//         onClicked: state.outcome.openReceipt()
//     }
// The work goes on from the receipt (the form that sent the step is
// emptied, its button often gone with it): once offered, the button takes
// the keys and is scrolled into sight, above the shell's bar, as soon as no
// dialog (the PIN's, closing) veils the page and hands the focus back
// behind it. For a moment it keeps them against a focus nobody moved (a
// page or a popup that focuses a control of its own as it settles); a key
// or a press of the person takes them anywhere.
ZorvaneButton {
    id: root
    objectName: "receipt-offer"
    // The step's success has a receipt to open.
    property bool offered: false
    // What the receipt is of, told after the name.
    property string about: "Ouvrir le reçu"

    visible: offered
    variant: ZorvaneButton.Outlined
    iconName: "receipt_long"
    text: "Reçu"
    Accessible.description: busy ? "En cours" : about

    // Offered, and not yet given the keys.
    property bool waiting: false
    // When it took them (0: it keeps nothing).
    property real takenAt: 0
    readonly property int keepMs: 2000
    readonly property VeilWatch veilWatch: VeilWatch { overlay: root.Overlay.overlay }
    // Offered inside a dialog (a desk's closing card): that dialog is its
    // page, its veil none of the page's.
    readonly property bool inPopup: {
        const overlay = root.Overlay.overlay
        for (let up = root.parent; up && overlay; up = up.parent) {
            if (up.parent === overlay)
                return true
        }
        return false
    }
    readonly property bool veiled: veilWatch.veiled && !inPopup
    // Shown later than offered (its dialog opening): it takes them then.
    onVisibleChanged: if (visible && waiting) Later.invoke(root, "take")

    onOfferedChanged: {
        waiting = offered
        takenAt = 0
        if (offered)
            Later.invoke(root, "take")
    }
    readonly property Connections veilFollower: Connections {
        target: root.veilWatch
        function onVeiledChanged() {
            if (root.waiting && !root.veiled)
                Later.invoke(root, "take")
        }
    }

    function take() {
        // A delayed call may come once the page went.
        if (typeof root === "undefined" || !root || !root.waiting || !root.visible || !root.Window.window)
            return
        if (root.veiled)
            return
        root.waiting = false
        // The control that started the step: the receipt's dialog gives
        // the keys back there once this button has gone.
        KeyboardUse.handedOn(root.Window.window.activeFocusItem, root)
        root.takenAt = Date.now()
        root.inputsAtTaking = KeyboardUse.inputCount()
        root.hold()
    }

    // Takes the keys and brings itself into sight, there to stay while the
    // page settles.
    function hold() {
        root.forceActiveFocus(KeyboardUse.active ? Qt.TabFocusReason : Qt.OtherFocusReason)
        ScrollReveal.revealWhenPlaced(root, 16)
        root.sightUntil = Date.now() + root.sightMs
    }

    // The page goes on settling after the step (a list read again, a
    // banner shown above): for a few seconds, while the button keeps the
    // keys it took and the person neither presses, types nor scrolls, it
    // is brought back into sight when it is pushed out of it.
    readonly property int sightMs: 5000
    property real sightUntil: 0
    readonly property Timer sightKeeper: Timer {
        interval: 150
        repeat: true
        running: root.sightUntil > 0
        onTriggered: {
            if (!root.activeFocus || !root.visible || root.veiled || Date.now() > root.sightUntil
                    || KeyboardUse.inputCount() !== root.inputsAtTaking) {
                root.sightUntil = 0
                return
            }
            ScrollReveal.revealEverywhere(root, 16)
        }
    }

    readonly property Connections keeper: Connections {
        target: root.takenAt > 0 ? root.Window.window : null
        function onActiveFocusItemChanged() { Later.invoke(root, "keep") }
    }
    function keep() {
        if (typeof root === "undefined" || !root || root.takenAt <= 0)
            return
        const win = root.Window.window
        if (!win || !root.visible || Date.now() - root.takenAt > root.keepMs) {
            root.takenAt = 0
            return
        }
        const focused = win.activeFocusItem
        if (focused === root)
            return
        // A dialog opened over the page, the person moved, or another offer
        // of a receipt took them (a page that shows two): theirs.
        if (root.veiled || KeyboardUse.inputCount() !== root.inputsAtTaking
                || (focused && focused.inputsAtTaking !== undefined)) {
            root.takenAt = 0
            return
        }
        root.hold()
    }
    // The person's keys, presses and scrolls when it took the keys.
    property int inputsAtTaking: 0
}
