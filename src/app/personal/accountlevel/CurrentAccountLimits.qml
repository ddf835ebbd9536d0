import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tiers

// The operation limits the last dashboard answer published for the
// active account, by currency.
Rectangle {
    id: root
    objectName: "current-account-limits"
    required property AccountRulesScreenState screenState

    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: ZorvaneTheme.palette.card
    border.color: ZorvaneTheme.palette.border

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: "Plafonds du compte actif"
                font.bold: true
                font.pixelSize: 15
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneToolButton {
                objectName: "limits-refresh"
                enabled: !root.screenState.walletLoading
                contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.icon }
                ToolTip.visible: hovered
                ToolTip.text: "Actualiser les plafonds"
                Accessible.name: "Actualiser les plafonds"
                onClicked: root.screenState.reloadDashboard()
            }
        }
        Label {
            visible: text.length > 0
            text: root.screenState.formulaText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ProgressBar {
            visible: root.screenState.walletLoading
            indeterminate: true
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            visible: root.screenState.walletError.length > 0
            title: "Actualisation impossible"
            message: root.screenState.walletError
            tone: OperationFeedbackTone.Error
            Layout.fillWidth: true
        }
        ZorvaneButton {
            visible: root.screenState.walletError.length > 0 && !root.screenState.walletLoading
            variant: ZorvaneButton.Text
            iconName: "refresh"
            text: "Réessayer"
            onClicked: root.screenState.reloadDashboard()
        }
        Label {
            visible: root.screenState.limitsEmpty
            text: "Aucun plafond publié reçu. Actualisez ou consultez votre administrateur ; une absence de données ne signifie pas une absence de limite."
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Flow {
            visible: root.screenState.limitCurrencies.length > 1
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.limitCurrencies
                delegate: ChoicePill {
                    required property string modelData
                    label: modelData
                    selected: modelData === root.screenState.shownLimitCurrency
                    onTapped: root.screenState.chooseLimitCurrency(modelData)
                }
            }
        }
        Repeater {
            model: root.screenState.limitEntries
            delegate: CollapsibleEntry {
                required property var modelData
                objectName: "limit-" + modelData.id
                title: modelData.title
                subtitle: modelData.subtitle
                Layout.fillWidth: true
                Repeater {
                    model: modelData.lines
                    delegate: Label {
                        required property string modelData
                        text: modelData
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
