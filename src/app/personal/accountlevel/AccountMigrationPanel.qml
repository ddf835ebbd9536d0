import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tiers

// The move of the active account to another published tier: currency and
// tier pills (catalog) or one tile per higher tier (focused), each with
// its quote card.
RulePanel {
    id: root
    objectName: "account-migration-panel"
    required property AccountRulesScreenState screenState
    icon: "swap_horiz"
    tone: ZorvaneTheme.palette.success
    title: screenState.panelTitle
    subtitle: screenState.panelSubtitle

    component CurrencyChoices: Flow {
        spacing: 8
        Repeater {
            model: ["USD", "CDF"]
            delegate: ChoicePill {
                required property string modelData
                label: modelData
                selected: modelData === root.screenState.currency
                enabled: root.screenState.choicesEnabled
                onTapped: root.screenState.changeCurrency(modelData)
            }
        }
    }

    component QuoteArea: ColumnLayout {
        id: area
        property string code: ""
        spacing: 6
        ProgressBar {
            visible: root.screenState.loadingQuote && root.screenState.selectedTier === area.code
            indeterminate: true
            Layout.fillWidth: true
        }
        MigrationQuoteCard {
            visible: root.screenState.quoteShown && root.screenState.selectedTier === area.code
            screenState: root.screenState
            Layout.fillWidth: true
        }
    }

    component OfferTile: CollapsibleEntry {
        required property var modelData
        objectName: modelData.id
        title: modelData.title
        expanded: modelData.expanded
        external: true
        enabled: modelData.enabled || modelData.expanded
        Layout.fillWidth: true
        onToggled: root.screenState.toggleOffer(modelData.code)
        Repeater {
            model: modelData.rows
            delegate: RuleRow {
                required property var modelData
                label: modelData.label
                value: modelData.value
                Layout.fillWidth: true
            }
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            CurrencyChoices { Layout.fillWidth: true }
            ZorvaneButton {
                visible: !modelData.hasQuote
                variant: ZorvaneButton.Outlined
                iconName: "request_quote"
                text: "Obtenir le devis"
                enabled: root.screenState.choicesEnabled
                onClicked: root.screenState.loadQuote(modelData.code)
            }
        }
        QuoteArea { code: modelData.code; Layout.fillWidth: true }
    }

    Label {
        objectName: "migration-message"
        visible: text.length > 0
        textFormat: Text.PlainText
        text: root.screenState.panelMessage
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
    ZorvaneButton {
        visible: root.screenState.showLoadTiers
        variant: ZorvaneButton.Text
        iconName: "refresh"
        text: "Charger les niveaux disponibles"
        enabled: !root.screenState.walletLoading
        onClicked: root.screenState.reloadDashboard()
    }
    ZorvaneButton {
        visible: root.screenState.showLoadAccount
        variant: ZorvaneButton.Text
        iconName: "refresh"
        text: "Charger le compte actif"
        enabled: !root.screenState.accountsLoading
        onClicked: root.screenState.refreshAccounts()
    }
    RuleRow {
        visible: root.screenState.activeAccountLabel.length > 0
        label: "Compte actif"
        value: root.screenState.activeAccountLabel
        Layout.fillWidth: true
    }
    RuleRow {
        visible: root.screenState.currentTierName.length > 0
        label: "Niveau actuel"
        value: root.screenState.currentTierName
        Layout.fillWidth: true
    }

    // Catalog presentation
    CurrencyChoices {
        visible: !root.screenState.migrationFirst && root.screenState.showChoices
        Layout.fillWidth: true
    }
    Flow {
        visible: !root.screenState.migrationFirst && root.screenState.showChoices
        spacing: 8
        Layout.fillWidth: true
        Repeater {
            model: root.screenState.tierPills
            delegate: ChoicePill {
                required property var modelData
                objectName: "migration-pill-" + modelData.code
                label: modelData.label
                selected: modelData.selected
                enabled: modelData.enabled
                onTapped: root.screenState.loadQuote(modelData.code)
            }
        }
    }
    QuoteArea {
        visible: !root.screenState.migrationFirst
        code: root.screenState.selectedTier
        Layout.fillWidth: true
    }

    // Focused presentation
    Repeater {
        model: root.screenState.offers
        delegate: OfferTile {}
    }
    CollapsibleEntry {
        visible: root.screenState.subscriptionOffers.length > 0
        title: "Abonnement du niveau actuel"
        Layout.fillWidth: true
        Repeater {
            model: root.screenState.subscriptionOffers
            delegate: OfferTile {}
        }
    }
}
