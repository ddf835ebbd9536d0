import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootRevenue

// The company's revenue accounts: totals per currency, counts, and one card
// per account, searched and filtered; each card opens the account's sheet.
RootScaffold {
    id: root
    objectName: "root-revenue-accounts-screen"
    title: "Comptes de recettes"
    eyebrow: "ROOT"

    readonly property RootRevenueAccountsScreenState screenState: RootRevenueAccountsScreenState {}

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "revenue-accounts-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser les comptes"
                enabled: root.screenState.canRead && !root.screenState.loading
                onClicked: root.screenState.reload()
            }
        }
    ]

    RevenueNotice { text: root.screenState.notice }

    ColumnLayout {
        width: parent.width
        spacing: 16

        RevenueRefusal {
            visible: !root.screenState.canRead
            text: "Cet espace est réservé aux utilisateurs root."
        }
        BusyIndicator {
            visible: root.screenState.canRead && !root.screenState.hasOverview && !root.screenState.failed
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        RevenueLoadError {
            visible: root.screenState.canRead && !root.screenState.hasOverview && root.screenState.failed
            message: "Les comptes n’ont pas pu être chargés. Aucun solde n’est confirmé."
            onRetry: root.screenState.reload()
        }

        ColumnLayout {
            visible: root.screenState.canRead && root.screenState.hasOverview
            spacing: 16
            Layout.fillWidth: true

            RevenueSection {
                title: "Comptes de recettes Zorvane"
                description: "Soldes et mouvements des comptes de recettes de la société."
                Label {
                    objectName: "revenue-accounts-counts"
                    text: root.screenState.countsLine
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                RevenueSnapshotStatus {
                    generatedAt: root.screenState.generatedAt
                    failed: root.screenState.failed
                }
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "revenue-accounts-management"
                        text: "Gestion des comptes recettes"
                        variant: ZorvaneButton.Text
                        onClicked: WidgetNavigator.push("/root/revenue-account-management")
                    }
                    ZorvaneButton {
                        objectName: "revenue-accounts-report"
                        text: "Revenus"
                        variant: ZorvaneButton.Text
                        onClicked: WidgetNavigator.push("/root/zorvane-revenue")
                    }
                    ZorvaneButton {
                        objectName: "revenue-accounts-configuration"
                        text: "Configuration"
                        variant: ZorvaneButton.Text
                        onClicked: WidgetNavigator.push("/root/enterprise-accounts")
                    }
                }
            }

            // Why the two figures of a total may differ.
            Label {
                objectName: "revenue-accounts-totals-note"
                visible: root.screenState.totals.length > 0
                text: "Solde cumulé : ce que les comptes recettes détiennent à cet instant. Recettes nettes : les commissions enregistrées au bénéfice de Zorvane, après leurs annulations. Ils diffèrent lorsque des fonds sont sortis des comptes recettes (un transfert de trésorerie, un versement)."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneResponsiveColumns {
                minColumnWidth: 150
                maxColumns: 2
                Layout.fillWidth: true
                Repeater {
                    model: root.screenState.totals
                    delegate: RevenueSection {
                        required property var modelData
                        title: modelData.title
                        RevenueFact { label: "Solde cumulé"; value: modelData.balance; emphasized: true }
                        RevenueFact { label: "Recettes nettes"; value: modelData.net }
                        Label {
                            visible: text.length > 0
                            text: modelData.missing
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.warning
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: text.length > 0
                            text: modelData.control
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            RootPanel {
                implicitHeight: understand.implicitHeight + 2 * padding
                Layout.fillWidth: true
                InfoSectionHeading {
                    id: understand
                    width: parent.width
                    title: "Comprendre ces montants"
                    text: "Le solde cumulé est ce que les comptes détiennent maintenant. Les recettes nettes sont les commissions comptabilisées, après leurs annulations.\n\nUn transfert de trésorerie peut modifier le solde sans créer une nouvelle recette. Les comptes de la société sont distincts du portefeuille personnel du root.\n\nLa liste inclut les comptes inactifs et les anciennes affectations. Un montant indisponible n’est pas égal à zéro ; ouvrez le compte pour examiner son contrôle comptable."
                }
            }

            ZorvaneResponsiveColumns {
                minColumnWidth: 300
                maxColumns: 2
                Layout.fillWidth: true
                ZorvaneTextField {
                    objectName: "revenue-accounts-search"
                    label: "Numéro ou usage du compte"
                    iconName: "search"
                    text: root.screenState.search
                    onTextEdited: root.screenState.search = text
                }
                ZorvaneComboBox {
                    objectName: "revenue-accounts-filter"
                    label: "Afficher"
                    model: root.screenState.filterItems
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: Math.max(0, indexOfValue(root.screenState.filter))
                    onActivated: root.screenState.filter = currentValue
                }
            }

            Label {
                objectName: "revenue-accounts-shown"
                text: root.screenState.shownLine
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: ZorvaneTheme.palette.textPrimary
            }

            RevenueSection {
                visible: root.screenState.noAccounts
                title: "Aucun compte de recettes"
                Label {
                    text: "Aucun compte de recettes Zorvane n’est enregistré. Aucun solde ne peut être présenté."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
            RootPanel {
                visible: !root.screenState.noAccounts && root.screenState.accounts.length === 0
                implicitHeight: noMatch.implicitHeight + 2 * padding
                Layout.fillWidth: true
                Label {
                    id: noMatch
                    width: parent.width
                    text: "Aucun compte ne correspond à cette recherche."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                }
            }
            ZorvaneResponsiveColumns {
                minColumnWidth: 300
                maxColumns: 3
                runSpacing: 16
                Layout.fillWidth: true
                Repeater {
                    model: root.screenState.accounts
                    delegate: RevenueSection {
                        id: card
                        required property var modelData
                        title: modelData.title
                        RevenueFact { label: "Compte Zorvane"; value: card.modelData.number }
                        Flow {
                            spacing: 6
                            Layout.fillWidth: true
                            RevenueChip { text: card.modelData.status }
                            RevenueChip { text: card.modelData.integrity; warning: card.modelData.integrity !== "Équilibre vérifié" }
                        }
                        Repeater {
                            model: card.modelData.positions
                            delegate: RevenueFact {
                                required property var modelData
                                label: modelData.label
                                value: modelData.value
                                emphasized: true
                            }
                        }
                        Label {
                            text: card.modelData.assignments
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: text.length > 0
                            text: card.modelData.pending
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        ZorvaneButton {
                            objectName: "open-revenue-account-" + card.modelData.id
                            text: "Soldes et mouvements"
                            onClicked: WidgetNavigator.push("/root/revenue-accounts/" + RevenueFormat.segment(card.modelData.id))
                        }
                    }
                }
            }
        }
    }
}
