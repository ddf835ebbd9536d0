import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootTiers

// "Niveaux de compte": the accounts with their tier (a row opens the
// proposal of another tier), the administrative requests waiting for a
// second root, the paid migrations and the holders' own requests. Root
// and unlocked only; every change of viewer empties the page and loads
// again from the first tab.
RootScaffold {
    id: root
    objectName: "root-account-tiers-screen"
    title: "Niveaux de compte"
    eyebrow: "ROOT"

    readonly property RootAccountTiersScreenState screenState: RootAccountTiersScreenState {
        onProposalRequested: (account, hint) => proposalDialog.openFor(account, hint, root.screenState.actorId,
                                                                      root.screenState.tiers, root.screenState.viewerScope)
        onApprovalDialogRequested: approval => approvalDialog.openFor(approval, "screen", root.screenState.actorId,
                                                                      root.screenState.tiers, root.screenState.viewerScope)
        onGenerationChanged: tabs.selected = 0
    }
    readonly property bool busyFlow: screenState.openingProposal || screenState.reviewing

    actions: root.screenState.allowed ? headerActions : []
    readonly property list<Component> headerActions: [
        Component {
            ZorvaneIconButton {
                objectName: "tier-downgrade-requests"
                iconName: "trending_down"
                toolTipText: "Demandes de rétrogradation"
                onClicked: WidgetNavigator.push("/root/downgrade-requests")
            }
        },
        Component {
            ZorvaneIconButton {
                objectName: "tier-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser les comptes et demandes"
                enabled: !root.screenState.loadingAccounts && !root.busyFlow
                onClicked: root.screenState.refreshAll()
            }
        }
    ]

    RootTierProposalDialog {
        id: proposalDialog
        onFinished: proposal => root.screenState.proposalClosed(proposal)
    }
    RootTierApprovalDialog {
        id: approvalDialog
        onFinished: (status, opener) => {
            if (opener === "screen")
                root.screenState.reviewClosed(status)
            else if (premiumLoader.item)
                premiumLoader.item.tab.reviewClosed(status)
        }
    }

    Label {
        visible: !root.screenState.allowed
        text: "Cet outil est réservé aux Root."
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.WordWrap
        width: parent.width
    }

    ColumnLayout {
        visible: root.screenState.allowed
        width: parent.width
        spacing: 12

        Label {
            visible: text.length > 0
            text: root.screenState.screenError
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "tier-screen-message"
            visible: text.length > 0
            text: root.screenState.screenMessage
            textFormat: Text.PlainText
            color: root.screenState.messageIsSuccess ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.AlertMessage
            Layout.fillWidth: true
        }
        ZorvaneSectionTabs {
            id: tabs
            values: [0, 1, 2, 3]
            selected: 0
            labelOf: value => ["Comptes", "Demandes en attente", "Migrations payées", "Demandes des titulaires"][value]
            keyOf: value => ["tier-accounts-tab", "tier-approvals-tab", "tier-migrations-tab", "tier-premium-requests-tab"][value]
            onTabSelected: value => tabs.selected = value
            Layout.fillWidth: true
        }

        TierAccountsPanel {
            visible: tabs.selected === 0
            screenState: root.screenState
            Layout.fillWidth: true
        }
        TierPendingRequestsPanel {
            visible: tabs.selected === 1
            screenState: root.screenState
            Layout.fillWidth: true
        }
        // Made anew for every generation, so that they load again.
        Loader {
            id: migrationsLoader
            active: root.screenState.allowed
            visible: tabs.selected === 2
            Layout.fillWidth: true
            property int generation: root.screenState.generation
            onGenerationChanged: { active = false; active = Qt.binding(() => root.screenState.allowed) }
            sourceComponent: TierMigrationsPanel {
                width: migrationsLoader.width
                tab.actorId: root.screenState.actorId
                tab.viewerScope: root.screenState.viewerScope
                tab.tiers: root.screenState.tiers
            }
        }
        Loader {
            id: premiumLoader
            active: root.screenState.allowed
            visible: tabs.selected === 3
            Layout.fillWidth: true
            property int generation: root.screenState.generation
            onGenerationChanged: { active = false; active = Qt.binding(() => root.screenState.allowed) }
            sourceComponent: TierPremiumRequestsPanel {
                width: premiumLoader.width
                tab.actorId: root.screenState.actorId
                tab.viewerScope: root.screenState.viewerScope
                tab.tiers: root.screenState.tiers
                onReviewRequested: approval => approvalDialog.openFor(approval, "premium", root.screenState.actorId,
                                                                     root.screenState.tiers, root.screenState.viewerScope)
                onAccountRefreshRequested: accountId => root.screenState.refreshAccount(accountId)
            }
        }
    }
}
