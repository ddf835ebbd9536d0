import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Accounts

// The header button that opens the accounts sheet.
ZorvaneToolButton {
    id: root
    objectName: "money-account-switcher"
    // The holder the sheet shows; the application's when null.
    property QtObject provider: null
    contentItem: ZorvaneIcon { name: "account_balance_wallet_outlined"; color: ZorvaneTheme.palette.textPrimary }
    ToolTip.visible: hovered
    ToolTip.text: "Mes comptes Zorvane"
    Accessible.name: "Mes comptes Zorvane"
    onClicked: root.openSheet()

    KeptOverlayPopup {
        id: sheetKeeper
        owner: root
        component: Component { MoneyAccountsSheet {} }
    }

    // The sheet opens over the whole window.
    function openSheet() {
        const holder = root.provider
        const sheet = sheetKeeper.obtain(holder ? { provider: holder } : {})
        if (!sheet)
            return
        if (holder)
            sheet.provider = holder
        sheet.open()
    }
}
