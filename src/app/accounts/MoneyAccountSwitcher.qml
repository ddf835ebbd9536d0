import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Accounts

// The header button that opens the accounts sheet.
ToolButton {
    id: root
    objectName: "money-account-switcher"
    // The holder the sheet shows; the application's when null.
    property QtObject provider: null
    contentItem: ZorvaneIcon { name: "account_balance_wallet_outlined"; color: ZorvaneTheme.palette.textPrimary }
    ToolTip.visible: hovered
    ToolTip.text: "Mes comptes Zorvane"
    Accessible.name: "Mes comptes Zorvane"
    onClicked: root.openSheet()

    Component { id: sheetComponent; MoneyAccountsSheet {} }

    // The sheet opens over the whole window and destroys itself once closed.
    function openSheet() {
        const holder = root.provider
        const sheet = sheetComponent.createObject(Overlay.overlay, holder ? { provider: holder } : {})
        if (sheet)
            sheet.open()
    }
}
