import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Accounts

// The active account above a focused flow; nothing, and no space, without
// one. A tap opens the accounts sheet.
Item {
    id: root
    readonly property alias state: bannerState
    property alias provider: bannerState.provider

    MoneyAccountContextBannerState { id: bannerState; objectName: "money-account-banner-state" }

    visible: bannerState.shown
    implicitHeight: bannerState.shown ? strip.implicitHeight : 0
    implicitWidth: bannerState.shown ? strip.implicitWidth : 0

    ZorvaneItemDelegate {
        id: strip
        objectName: "money-account-banner"
        anchors.fill: parent
        visible: bannerState.shown
        padding: 10
        leftPadding: 16
        rightPadding: 16
        Accessible.name: bannerState.titleText
        background: Rectangle { color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.08) }
        contentItem: RowLayout {
            spacing: 10
            ZorvaneIcon { name: "account_balance_wallet"; color: ZorvaneTheme.palette.primary; size: 18 }
            Label {
                text: bannerState.titleText + "\n" + bannerState.numberText
                textFormat: Text.PlainText
                maximumLineCount: 2
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneIcon { visible: bannerState.frozen; name: "lock"; color: ZorvaneTheme.palette.warning; size: 18 }
            ZorvaneIcon { name: "unfold_more"; color: ZorvaneTheme.palette.icon; size: 18 }
        }
        onClicked: root.openSheet()
    }

    KeptOverlayPopup {
        id: sheetKeeper
        owner: root
        component: Component { MoneyAccountsSheet {} }
    }

    // The sheet opens over the whole window.
    function openSheet() {
        const holder = bannerState.provider
        const sheet = sheetKeeper.obtain(holder ? { provider: holder } : {})
        if (!sheet)
            return
        if (holder)
            sheet.provider = holder
        sheet.open()
    }
}
