import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tiers

// The premium tiers a diamond personal account may ask for, the state of
// its request and a new request with an optional reason. No space without
// a qualifying account.
Rectangle {
    id: root
    objectName: "premium-account-offers"
    property bool active: true
    readonly property PremiumAccountOffersState panelState: PremiumAccountOffersState {
        active: root.active
        onAskReason: (code, name) => {
            dialog.tierCode = code
            dialog.tierName = name
            dialog.open()
        }
    }
    readonly property var view: panelState.view

    visible: panelState.shown
    implicitHeight: visible ? column.implicitHeight + 32 : 0
    radius: 16
    color: ZorvaneTheme.palette.card
    border.color: ZorvaneTheme.palette.border

    PremiumRequestDialog {
        id: dialog
        onSent: (code, reason) => root.panelState.sendRequest(code, reason)
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            IconBadge { icon: "workspace_premium"; tone: ZorvaneTheme.palette.warning; compact: true }
            Label {
                text: "Offres Premium"
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 15
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                visible: root.view.showRefreshIcon === true
                variant: ZorvaneButton.Text
                iconName: "refresh"
                text: ""
                enabled: root.view.submitting !== true
                ToolTip.visible: hovered
                ToolTip.text: "Actualiser les demandes Premium"
                Accessible.name: "Actualiser les demandes Premium"
                onClicked: root.panelState.retry()
            }
        }
        ProgressBar {
            visible: root.view.loading === true
            indeterminate: true
            Accessible.name: "Chargement des offres Premium"
            Layout.fillWidth: true
        }
        ZorvaneButton {
            visible: root.view.loading !== true && root.view.failed === true
            variant: ZorvaneButton.Text
            iconName: "refresh"
            text: "Réessayer le chargement des offres Premium"
            enabled: root.view.submitting !== true
            onClicked: root.panelState.retry()
        }
        ColumnLayout {
            visible: root.view.loading !== true && root.view.failed !== true
            spacing: 8
            Layout.fillWidth: true
            Label {
                objectName: "premium-status"
                visible: text.length > 0
                text: root.view.statusLine
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                text: root.view.message
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                visible: root.view.empty === true
                text: "Aucune offre Premium disponible actuellement."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Repeater {
                model: root.view.offers
                delegate: CollapsibleEntry {
                    required property var modelData
                    objectName: "premium-offer-" + modelData.code
                    title: modelData.name
                    expanded: modelData.expanded
                    external: true
                    Layout.fillWidth: true
                    onToggled: root.panelState.toggle(modelData.code)
                    Label {
                        text: modelData.feeLine
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: modelData.ceilingLine
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        text: modelData.buttonLabel
                        enabled: modelData.buttonEnabled
                        busy: root.view.submitting === true && modelData.expanded
                        onClicked: root.panelState.requestActivation(modelData.code)
                    }
                }
            }
        }
    }
}
