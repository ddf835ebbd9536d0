import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Protection

// The strip above every page while spending is frozen or the account is
// suspended; it leads to the phone protection page.
Item {
    id: root
    objectName: "account-hold-banner"
    property AuthProvider auth: WalletApp.auth
    readonly property AccountHoldBannerState bannerState: AccountHoldBannerState { auth: root.auth }

    implicitHeight: bannerState.shown ? strip.implicitHeight : 0
    visible: bannerState.shown

    Rectangle {
        id: strip
        anchors.left: parent.left
        anchors.right: parent.right
        implicitHeight: row.implicitHeight + 16
        color: ZorvaneTheme.palette.danger

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            spacing: 12
            ZorvaneIcon { name: "lock"; color: ZorvaneTheme.palette.onBrand; size: 20 }
            ColumnLayout {
                spacing: 0
                Layout.fillWidth: true
                Label {
                    objectName: "account-hold-title"
                    text: root.bannerState.title
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.onBrand
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    text: root.bannerState.subtitle
                    textFormat: Text.PlainText
                    font: ZorvaneTheme.text.caption.font
                    color: ZorvaneTheme.palette.onBrand
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.onBrand; size: 22 }
        }
        ZorvaneTile {
            objectName: "account-hold-open"
            anchors.fill: parent
            radius: 0
            text: root.bannerState.title
            Accessible.description: root.bannerState.subtitle
            onClicked: root.bannerState.open()
        }
    }
}
