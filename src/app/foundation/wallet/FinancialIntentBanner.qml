import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet

// A one-line link to the payment follow-up screen while financial intents
// need attention; takes no space otherwise.
Item {
    id: root
    property bool mobileMoneyOnly: false
    readonly property alias state: bannerState

    FinancialIntentBannerState {
        id: bannerState
        objectName: "financial-intent-banner-state"
        mobileMoneyOnly: root.mobileMoneyOnly
    }

    visible: bannerState.shown
    implicitWidth: bannerState.shown ? button.implicitWidth : 0
    implicitHeight: bannerState.shown ? button.implicitHeight : 0

    ZorvaneButton {
        id: button
        objectName: "financial-intent-banner-button"
        variant: ZorvaneButton.Text
        visible: bannerState.shown
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        iconName: "receipt_long"
        text: bannerState.label
        onClicked: bannerState.open()
    }
}
