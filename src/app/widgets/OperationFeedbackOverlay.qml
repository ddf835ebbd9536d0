import QtQuick
import QtQuick.Window
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// Draws the page body and, above it, the stack of operation notices just
// under the page header. Reports to the controller how many notices fit;
// only the overlay of the current page does. The notices never cover the
// page's controls, wherever they are (its tab strips, the button that
// raised them, the page's last action at the window's foot), and never move
// them: their place under the header is kept for them beforehand, the body
// starting below the place of one notice whether one shows or not. A stack
// taller than any shown before on the page (two notices, a long one) widens
// that place once, and it stays that wide: nothing comes back up under the
// pointer when the notices go. One place, at the top, on every page.
//
// The notices always stand where they are seen. The bottom place keeps
// clear of the shell's chrome that covers the page's foot (the strip and
// the bar): Qt's software renderer does not repaint the place an item left
// for one wholly covered, so a notice moved under the chrome would still
// show where it was while a press there reached the page beneath (its
// account banner). And while a modal sheet or dialog veils the window, the
// notices wait under it and come once it closes, their display time
// starting then: the dialog has the person's attention and input, a notice
// over it would hide its own top, and the receipt a notice opens is a
// dialog of its own.
Item {
    id: root
    objectName: "operation-feedback-overlay"
    property Item headerLink: null
    property bool followHeader: false
    property real headerExtent: 0
    // The page this overlay belongs to is the current one.
    property bool current: true
    property bool showNotices: true
    default property alias content: body.data

    readonly property real headerHeight: headerLink ? headerLink.height : headerExtent
    // The part of this overlay's foot under the shell's chrome: measured
    // with the placement (the chrome and this page move independently).
    property real coveredBottom: 0
    readonly property real shownHeight: Math.max(0, height - coveredBottom)
    readonly property real room: FlowRules.feedbackRoom(shownHeight, headerHeight, followHeader)
    readonly property int capacity: FlowRules.feedbackCapacity(shownHeight, headerHeight, followHeader)
    readonly property OperationFeedbackController controller: OperationFeedbackScope.active ? OperationFeedbackScope.controller : null
    readonly property var shownNotices: controller && showNotices && capacity > 0
        ? controller.visibleNotices.slice(0, Math.min(controller.capacity, capacity)) : []
    // A modal sheet or dialog over the window.
    readonly property bool veiled: veilWatch.veiled
    VeilWatch {
        id: veilWatch
        overlay: root.Overlay.overlay
    }
    // The stack shows once it has been placed: a new notice never appears
    // in one place and then jumps away from under the pointer.
    property bool placed: false
    property int shownCount: 0

    clip: true

    // The tab strips that asked to be kept clear of (NoticeClearance): the
    // body below the notices' place holds them, so none is covered.
    property var clearances: []
    // The height kept above the body for the notices, shown or not: the
    // place of one notice, or of the tallest stack shown on this page, and
    // 8 px either side of it (under a header, the body's top is under the
    // header already). An overlay that draws no notice (none to draw: no
    // feedback scope) keeps none.
    readonly property bool keepsPlace: root.showNotices && root.capacity > 0 && root.controller !== null
    readonly property real onePlace: Math.max(22, probeTitle.implicitHeight + 2 + probeMessage.implicitHeight,
                                              probeAction.implicitHeight, probeClose.implicitHeight) + 20
    property real tallestStack: 0
    readonly property real reservedTop: root.keepsPlace ? Math.max(root.onePlace, root.tallestStack) + 16 : 0
    function widenForStack() {
        if (stack.visible && stack.height > root.tallestStack)
            root.tallestStack = stack.height
    }
    readonly property real hangingTop: root.headerLink
        ? (root.headerLink.height, root.headerLink.y, root.mapFromItem(root.headerLink, 0, root.headerLink.height).y + 8) : 8
    function keepClear(item) {
        if (item && root.clearances.indexOf(item) < 0)
            root.clearances = root.clearances.concat([item])
        placement.restart()
    }
    function releaseClearance(item) {
        root.clearances = root.clearances.filter(i => i && i !== item)
        placement.restart()
    }
    // `item` is one of the notices' own controls.
    function inStack(item) {
        for (let p = item; p; p = p.parent) {
            if (p === stack)
                return true
        }
        return false
    }

    // A notice that waits for the person (a receipt's "Reçu") after an
    // operation started from the keyboard takes the keyboard once; the
    // control that had it gets it back when the notice goes.
    property Item opener: null
    property var offered: []
    // The notice whose action was given the keys, and when: for a moment
    // it keeps them against a focus the person did not move (a page that
    // focuses its first control once it has come, a popup handing the
    // focus back to a control of the page left behind).
    property var focusedNotice: null
    property real focusedAt: 0
    readonly property int keepFocusMs: 2000
    // Read from the start: the watch counts the keys pressed before a
    // notice comes.
    readonly property bool keyboardInUse: KeyboardUse.active
    function offerFocus(card) {
        const notice = card ? card.notice : null
        if (!notice || !notice.hasAction || !notice.untilDismissed || !root.current || !root.keyboardInUse || root.veiled)
            return
        if (root.offered.indexOf(notice) >= 0)
            return
        root.offered = root.offered.filter(n => n).concat([notice])
        const win = root.Window.window
        const focused = win ? win.activeFocusItem : null
        if (focused && !root.inStack(focused))
            root.opener = focused
        root.focusedNotice = notice
        root.focusedAt = Date.now()
        card.focusAction()
    }
    function cardOf(notice) {
        const cards = stack.children
        for (let i = 0; i < cards.length; ++i) {
            if (cards[i].notice !== undefined && cards[i].notice === notice)
                return cards[i]
        }
        return null
    }
    // Whether `item` lies in an open popup (every popup's frame is a child
    // of the window's overlay).
    function inPopup(item) {
        const overlay = root.Overlay.overlay
        for (let up = item; up && overlay; up = up.parent) {
            if (up.parent === overlay)
                return true
        }
        return false
    }
    // The notice given the keys still shows: a focus moved by nobody (no
    // key, no press, no popup) goes back to its action.
    function keepOfferedFocus() {
        const notice = root.focusedNotice
        const win = root.Window.window
        if (!notice || !win || Date.now() - root.focusedAt > root.keepFocusMs)
            return
        const card = root.cardOf(notice)
        if (!card || root.shownNotices.indexOf(notice) < 0 || root.veiled) {
            root.focusedNotice = null
            return
        }
        const focused = win.activeFocusItem
        if (!focused || root.inStack(focused) || root.inPopup(focused))
            return
        const reason = focused.focusReason
        if (reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason || reason === Qt.MouseFocusReason
                || reason === Qt.ShortcutFocusReason || reason === Qt.PopupFocusReason)
            return
        card.focusAction()
    }
    function giveFocusBack() {
        const win = root.Window.window
        if (!win)
            return
        // While its notice shows, the action keeps the keys.
        if (root.focusedNotice && root.shownNotices.indexOf(root.focusedNotice) >= 0 && !root.veiled) {
            const card = root.cardOf(root.focusedNotice)
            const focused = win.activeFocusItem
            let lostHere = !focused || focused === win.contentItem
            for (let p = root; p && !lostHere; p = p.parent)
                lostHere = p === focused
            if (card && lostHere) {
                card.focusAction()
                return
            }
        }
        const focused = win.activeFocusItem
        // Only when the keyboard was left nowhere (the notice it was on
        // went): with no item, or with the page or window that held it.
        let lost = !focused || focused === win.contentItem
        for (let p = root; p && !lost; p = p.parent)
            lost = p === focused
        if (!lost)
            return
        const back = root.opener
        root.opener = null
        // From the keyboard, it shows its focus frame again.
        if (back && back.visible && back.enabled && back.Window.window === win)
            back.forceActiveFocus(KeyboardUse.active ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }
    Connections {
        target: root.Window.window
        enabled: root.opener !== null || root.focusedNotice !== null
        function onActiveFocusItemChanged() {
            Later.invoke(root, "keepOfferedFocus")
            if (root.opener !== null)
                Later.invoke(root, "giveFocusBack")
        }
    }
    function placeStack() {
        // A delayed call may run while the page and this overlay go away.
        if (typeof root === "undefined" || !root || typeof root.offerFocus !== "function")
            return
        // A control that went away is dropped.
        const alive = root.clearances.filter(i => i)
        if (alive.length !== root.clearances.length)
            root.clearances = alive
        const win = root.Window.window
        // The shell's chrome lies over the window's foot.
        let covered = 0
        if (win && WidgetStyle.bottomOverlay > 0) {
            const foot = root.mapToItem(null, 0, root.height).y
            covered = Math.max(0, Math.min(root.height, foot - (win.height - WidgetStyle.bottomOverlay)))
        }
        root.coveredBottom = covered
        // A notice that takes the keys does so before it is placed: the
        // focus it takes moves nothing.
        if (stack.visible) {
            const cards = stack.children
            for (let i = 0; i < cards.length; ++i) {
                if (cards[i].notice !== undefined)
                    root.offerFocus(cards[i])
            }
        }
        // Placed once its cards are laid out.
        root.placed = stack.visible && stack.height > 0
    }
    // One placement after the changes of a frame; a timer, so that none
    // runs once this overlay has gone.
    Timer {
        id: placement
        interval: 0
        onTriggered: root.placeStack()
    }
    // Scrolling moves the strips and the focused control: measured again
    // while notices show.
    Timer {
        interval: 100
        repeat: true
        running: stack.visible
        onTriggered: root.placeStack()
    }
    onShownNoticesChanged: {
        if (shownCount === 0)
            placed = false
        shownCount = shownNotices.length
        placement.restart()
    }
    onKeyboardInUseChanged: placement.restart()
    // A dialog over the page: what the notices said was seen and is not
    // told again once it closes.
    onVeiledChanged: {
        if (veiled && root.current && root.controller)
            root.controller.dropSeen()
        placed = false
        placement.restart()
    }

    // Only the overlay of the current page reports what fits and the
    // platform's accessible-navigation setting.
    function reportViewport() {
        const c = OperationFeedbackScope.controller
        const accessible = root.accessibleNavigation
        if (c && root.current && root.showNotices
                && (c.capacity !== root.capacity || c.accessibleNavigation !== accessible))
            c.updateViewport(root.capacity, accessible)
    }
    onCapacityChanged: Later.invoke(root, "reportViewport")
    onCurrentChanged: Later.invoke(root, "reportViewport")
    Component.onCompleted: Later.invoke(root, "reportViewport")
    readonly property bool accessibleNavigation: AccessibleNavigation.enabled
    onAccessibleNavigationChanged: Later.invoke(root, "reportViewport")

    // What one notice's card holds at its shortest (its title, a line of
    // message, its action or its close button), measured in the cards' own
    // fonts and controls, for the place kept for it.
    Item {
        visible: false
        enabled: false
        Label { id: probeTitle; text: "X"; font.bold: true }
        Label { id: probeMessage; text: "X" }
        ZorvaneButton { id: probeAction; variant: ZorvaneButton.Text; text: "X"; Accessible.ignored: true }
        ToolButton {
            id: probeClose
            contentItem: ZorvaneIcon { name: "close"; size: 16 }
            Accessible.ignored: true
        }
    }

    Item {
        id: body
        objectName: "operation-feedback-body"
        anchors.fill: parent
        anchors.topMargin: root.reservedTop
    }

    Column {
        id: stack
        objectName: "operation-feedback-stack"
        visible: root.shownNotices.length > 0 && !root.veiled
        opacity: root.placed ? 1 : 0
        width: Math.min(root.width - 24, 640)
        x: (root.width - width) / 2
        y: root.hangingTop
        spacing: 8
        onHeightChanged: {
            root.widenForStack()
            placement.restart()
        }
        onVisibleChanged: root.widenForStack()

        // One card a place, kept while the notices are told again: a card
        // is never rebuilt under a press, which would then reach the page
        // beneath (its account banner).
        Repeater {
            model: root.shownNotices.length
            delegate: OperationFeedbackCard {
                id: card
                required property int index
                notice: index < root.shownNotices.length ? root.shownNotices[index] : null
                controller: root.controller
                width: stack.width
                maxHeight: FlowRules.feedbackCardMaxHeight(root.room, root.shownNotices.length)
                onDismissed: if (root.controller) root.controller.remove(notice)
                onActionPressed: if (root.controller) root.controller.pressAction(notice)

                function recordIfVisible() {
                    // A delayed call may run after the card has gone, its
                    // context with it: then even its ids are undefined.
                    if (typeof root === "undefined" || typeof card === "undefined" || !root || !card)
                        return
                    const c = root.controller
                    if (!c || !notice)
                        return
                    if (Qt.application.state !== Qt.ApplicationActive)
                        return
                    if (!root.current || !root.placed || !card.visible || !root.visible || root.veiled
                            || Qt.inputMethod.visible)
                        return
                    if (card.width <= 0 || card.height <= 0 || !card.Window.window)
                        return
                    const tl = card.mapToItem(root, 0, 0)
                    const br = card.mapToItem(root, card.width, card.height)
                    if (tl.x < -0.5 || tl.y < -0.5 || br.x > root.width + 0.5 || br.y > root.height + 0.5)
                        return
                    const win = card.Window.window
                    const gtl = card.mapToItem(null, 0, 0)
                    const gbr = card.mapToItem(null, card.width, card.height)
                    if (gtl.x < -0.5 || gtl.y < -0.5 || gbr.x > win.width + 0.5 || gbr.y > win.height + 0.5)
                        return
                    c.markSeen(notice)
                    if (c.wantsPresentation(notice))
                        c.markPresented(notice)
                }
                // Once the card stands in the stack.
                function takeFocusIfOffered() {
                    if (typeof root === "undefined" || typeof card === "undefined" || !root || !card)
                        return
                    root.offerFocus(card)
                }
                Component.onCompleted: {
                    Later.invoke(card, "recordIfVisible")
                    Later.invoke(card, "takeFocusIfOffered")
                }
                onNoticeChanged: {
                    Later.invoke(card, "recordIfVisible")
                    Later.invoke(card, "takeFocusIfOffered")
                }
                onHeightChanged: Later.invoke(card, "recordIfVisible")
                onYChanged: Later.invoke(card, "recordIfVisible")
                // A card laid out under a dialog, or on a page that becomes
                // the current one later, is seen once it shows.
                onVisibleChanged: Later.invoke(card, "recordIfVisible")
                // A page that becomes the current one (home, once the flow
                // that raised the notice has closed), or a dialog closing.
                Connections {
                    target: root
                    function onCurrentChanged() {
                        Later.invoke(card, "recordIfVisible")
                        Later.invoke(card, "takeFocusIfOffered")
                    }
                    function onPlacedChanged() {
                        Later.invoke(card, "recordIfVisible")
                        Later.invoke(card, "takeFocusIfOffered")
                    }
                }
            }
        }
    }
}
