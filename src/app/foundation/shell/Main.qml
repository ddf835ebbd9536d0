import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvane.Theme
import Zorvane.Shell
import Zorvane.Widgets

// The application's root page: the router's pages in the current theme.
Page {
    id: root
    objectName: "zorvane-root"
    // What a screen reader calls the page that holds every page.
    title: "Zorvane"

    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    Material.background: ZorvaneTheme.background
    Material.foreground: ZorvaneTheme.foreground
    font.family: ZorvaneTheme.fontFamily

    background: Rectangle {
        color: ZorvaneTheme.background
    }

    // Sheets, dialogs and menus open over the window's overlay, outside
    // this page: they get its font family from here.
    OverlayFont {
        overlay: root.Overlay.overlay
        family: ZorvaneTheme.fontFamily
    }
    // The tool tips attached to buttons and tiles (`ToolTip.text`) share
    // one tip: it is drawn as every ZorvaneToolTip is, not as the style's
    // grey one that reads its text as markup.
    Component {
        id: sharedTipLabel
        ZorvaneToolTipLabel {}
    }
    Component {
        id: sharedTipBackground
        ZorvaneToolTipBackground {}
    }
    // Made by this page (which keeps them), then handed to the tip without
    // a place of their own: a tip takes in only an item that has none.
    Component.onCompleted: {
        const tip = root.ToolTip.toolTip
        if (tip) {
            const label = sharedTipLabel.createObject(root, { tip: tip })
            const card = sharedTipBackground.createObject(root)
            label.parent = null
            card.parent = null
            tip.contentItem = label
            tip.background = card
        }
    }

    // A tip goes when the person presses, types or scrolls, and when the
    // page it explained leaves.
    OverlayTips {
        id: overlayTips
        overlay: root.Overlay.overlay
    }
    Connections {
        target: WalletApp.router
        function onLocationChanged() { overlayTips.closeAll() }
    }

    // Return and Enter press every button of the program as Space does.
    readonly property bool keysPressButtons: ButtonKeys.pressesEveryButton
    // Whether the last input was a key, watched from the start.
    readonly property bool keyboardInUse: KeyboardUse.active

    // A control the keyboard reaches is scrolled into view, in a page, a
    // sheet or a dialog alike.
    ZorvaneFocusFollower {
        window: root.Window.window
    }

    // Their veils in the theme: stacked ones darken the page, never whiten it.
    OverlayVeil {
        overlay: root.Overlay.overlay
        color: ZorvaneTheme.veil
    }

    // The update offer stands above whichever page is open, loaded only
    // while there is one: nothing of its module is loaded at start-up.
    Loader {
        id: updateBanner
        objectName: "update-banner-slot"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: item && item.visible ? item.implicitHeight : 0
        active: ShellSlots.updateOffered && ShellSlots.updateBanner.toString().length > 0
        source: ShellSlots.updateBanner
    }

    RouterView {
        anchors.top: updateBanner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        router: WalletApp.router
    }

    // The one receipt dialog, opened by the "Reçu" action of a notice:
    // loaded by address the first time a receipt is shown, so that nothing
    // of it (a dialog, its scrolling text, its buttons) nor of the receipts
    // module, whose actions it shows from the shell's slot, is loaded at
    // start-up.
    Loader {
        id: receiptSlot
        active: false
        source: "qrc:/qt/qml/Zorvane/Widgets/FeedbackReceiptDialog.qml"
        onLoaded: {
            item.parent = root
            item.receiptActions = receiptActions
        }
    }
    Component {
        id: receiptActions
        Loader {
            id: actions
            source: ShellSlots.receiptActions
            Binding {
                target: actions.item
                when: actions.item !== null && receiptSlot.item !== null
                property: "receipt"
                value: receiptSlot.item.receipt.record
            }
            Binding {
                target: actions.item
                when: actions.item !== null && receiptSlot.item !== null
                property: "current"
                value: receiptSlot.item.sessionCurrent && receiptSlot.item.visible
            }
        }
    }
    Connections {
        target: OperationFeedbackScope
        function onReceiptRequested(receipt, identity) {
            receiptSlot.active = true
            receiptSlot.item.show(receipt, identity)
        }
    }
}
