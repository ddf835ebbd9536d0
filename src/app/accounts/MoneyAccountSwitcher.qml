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
    // Made on the first opening and kept with the button: a sheet destroyed
    // from its own closing could still receive the press that closed it,
    // which ended the program.
    property MoneyAccountsSheet sheet: null
    Component.onDestruction: if (root.sheet) root.sheet.destroy()

    // The sheet opens over the whole window.
    function openSheet() {
        if (!root.sheet) {
            const holder = root.provider
            root.sheet = sheetComponent.createObject(Overlay.overlay, holder ? { provider: holder } : {})
        }
        if (root.sheet) {
            if (root.provider)
                root.sheet.provider = root.provider
            root.sheet.open()
        }
    }
}
