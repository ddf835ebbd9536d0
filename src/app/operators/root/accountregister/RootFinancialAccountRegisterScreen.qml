import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootAccounts

// "Registre des comptes Zorvane": the company zero-tariff policy with its
// scheduled and pending changes, then every financial account of the
// platform, searched and filtered by scope, page by page. Root and
// unlocked only; every change of viewer empties the page and loads again.
RootScaffold {
    id: root
    objectName: "root-financial-account-register-screen"
    title: "Registre des comptes Zorvane"
    eyebrow: "ROOT"

    readonly property RootFinancialAccountRegisterScreenState screenState: RootFinancialAccountRegisterScreenState {
        onProposalRequested: (policy, actorId, viewerScope) => proposalDialog.openFor(policy, actorId, viewerScope)
        onNotice: text => { noticeLabel.text = text; noticeTimer.restart() }
        onGenerationChanged: search.text = ""
    }

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "financial-register-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser le registre"
                enabled: root.screenState.allowed && !root.screenState.loading
                onClicked: root.screenState.refresh()
            }
        }
    ]

    property bool awaitingReturn: false
    onVisibleChanged: {
        if (visible && awaitingReturn) {
            awaitingReturn = false
            screenState.returnedFromApprovals()
        }
    }

    PolicyProposalDialog {
        id: proposalDialog
        onFinished: approvalId => root.screenState.proposalClosed(approvalId)
    }
    Timer {
        id: noticeTimer
        interval: 4000
        onTriggered: noticeLabel.text = ""
    }

    Label {
        visible: !root.screenState.allowed
        text: "Une session Root active est requise."
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.WordWrap
        width: parent.width
    }

    ColumnLayout {
        objectName: "financial-register-list-" + root.screenState.generation
        visible: root.screenState.allowed
        width: parent.width
        spacing: 12

        Label {
            id: noticeLabel
            objectName: "financial-register-notice"
            visible: text.length > 0
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.AlertMessage
            Layout.fillWidth: true
        }

        OperationSectionCard {
            visible: root.screenState.hasPolicy
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 8
                InfoSectionHeading {
                    visible: root.screenState.exemptText.length > 0
                    title: "Exonération des frais Zorvane"
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: root.screenState.exemptText
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                InfoSectionHeading {
                    title: "Tarif programmable des transferts internes"
                    text: "La règle programmable concerne les transferts en USD ou en CDF entre deux comptes admissibles de la même société Zorvane. À la première activation effective, les abonnements et migrations des comptes société relèvent de l’administration, même si le tarif zéro est suspendu par la suite. Les contrats et factures existants restent à revoir séparément."
                    Layout.fillWidth: true
                }
                RegisterChips {
                    objectName: "financial-register-policy-chips"
                    chips: root.screenState.policyChips
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.policyLines
                    delegate: Label {
                        required property string modelData
                        text: modelData
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                }
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "financial-register-propose"
                        text: root.screenState.proposeLabel
                        iconName: "event"
                        variant: ZorvaneButton.Outlined
                        enabled: root.screenState.canPropose
                        onClicked: root.screenState.propose()
                    }
                    ZorvaneButton {
                        objectName: "financial-register-approvals"
                        text: "Double validation"
                        iconName: "fact_check"
                        variant: ZorvaneButton.Outlined
                        onClicked: {
                            root.screenState.openApprovals()
                            root.awaitingReturn = true
                            WidgetNavigator.push("/root/sensitive-approvals")
                        }
                    }
                }
            }
        }

        ZorvaneSearchField {
            id: search
            objectName: "financial-register-search"
            placeholderText: "Numéro, titulaire ou libellé"
            limit: 100
            searching: root.screenState.loading
            submitWhileSearching: true
            onEdited: text => root.screenState.searchText = text
            onSearchRequested: root.screenState.search()
            onClearRequested: root.screenState.clearSearch()
            Layout.fillWidth: true
        }
        Flow {
            spacing: 6
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.scopes
                delegate: ZorvaneButton {
                    required property var modelData
                    objectName: "financial-register-scope-" + modelData.key
                    text: modelData.label
                    variant: root.screenState.filter === modelData.key ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                    onClicked: root.screenState.selectFilter(modelData.key)
                }
            }
        }
        ProgressBar {
            visible: root.screenState.loading
            indeterminate: true
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "financial-register-error"
            visible: root.screenState.error.length > 0
            title: "Registre indisponible"
            message: root.screenState.error
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: root.screenState.refresh()
            Layout.fillWidth: true
        }
        Label {
            objectName: "financial-register-count"
            visible: text.length > 0
            text: root.screenState.countText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }

        Repeater {
            model: root.screenState.accountRows
            delegate: CollapsibleEntry {
                id: tile
                required property var modelData
                objectName: "financial-account-" + modelData.accountId
                title: modelData.title
                subtitle: modelData.holder.length > 0 ? modelData.label + " · " + modelData.holder : modelData.label
                Layout.fillWidth: true
                RegisterChips {
                    chips: tile.modelData.chips
                    Layout.fillWidth: true
                }
                Repeater {
                    model: tile.modelData.lines
                    delegate: Label {
                        required property string modelData
                        text: modelData
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                }
            }
        }

        ZorvaneButton {
            objectName: "financial-register-more"
            visible: root.screenState.showMore
            text: "Charger les comptes suivants"
            iconName: "expand_more"
            variant: ZorvaneButton.Outlined
            enabled: !root.screenState.loading
            onClicked: root.screenState.loadMore()
        }
        Label {
            objectName: "financial-register-empty"
            visible: root.screenState.showEmpty
            text: "Aucun compte ne correspond à cette recherche."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }
}
