import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootRevenue

// The fees the platform collected and how each was shared: per currency,
// per kind of operation, per partner entity, and the latest lines.
RootScaffold {
    id: root
    objectName: "root-zorvane-revenue-screen"
    title: "Revenus Zorvane"
    eyebrow: "ROOT"

    readonly property RootZorvaneRevenueScreenState screenState: RootZorvaneRevenueScreenState {}

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "zorvane-revenue-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser les revenus"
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
            visible: root.screenState.canRead && !root.screenState.hasReport && !root.screenState.failed
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        RevenueLoadError {
            visible: root.screenState.canRead && !root.screenState.hasReport && root.screenState.failed
            message: "Le rapport ne peut pas être consulté. L’absence de revenus n’est pas confirmée."
            onRetry: root.screenState.reload()
        }

        ColumnLayout {
            visible: root.screenState.canRead && root.screenState.hasReport
            spacing: 16
            Layout.fillWidth: true

            RevenueSection {
                title: "Comprendre les revenus"
                description: "Ce rapport présente les commissions encaissées et leur répartition. Les recettes Zorvane correspondent à la part de la société ; les frais bruts comprennent aussi les parts des partenaires.\n\nUn revenu cumulé est différent du solde actuel d’un compte. Les mouvements de trésorerie et les annulations peuvent faire évoluer les soldes."
                Flow {
                    spacing: 10
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "zorvane-revenue-accounts"
                        text: "Soldes et mouvements des comptes"
                        variant: ZorvaneButton.Outlined
                        onClicked: WidgetNavigator.push("/root/revenue-accounts")
                    }
                    Label {
                        visible: text.length > 0
                        text: root.screenState.reportLine
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                        height: 40
                        verticalAlignment: Text.AlignVCenter
                    }
                    Item {
                        width: 40
                        height: 40
                        ZorvaneIcon {
                            objectName: root.screenState.failed ? "zorvane-revenue-failed" : "zorvane-revenue-loaded"
                            anchors.centerIn: parent
                            name: root.screenState.failed ? "cloud_off" : "cloud_done"
                            color: root.screenState.failed ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.success
                        }
                        HoverHandler { id: hover }
                        ToolTip.visible: hover.hovered
                        ToolTip.text: root.screenState.failed ? "Dernière synchronisation échouée ; données précédentes conservées."
                                                              : "Rapport chargé depuis la comptabilité."
                    }
                }
            }
            RevenueCardsSection {
                objectName: "zorvane-revenue-summary"
                title: "Synthèse par devise"
                rows: root.screenState.summary
                columns: 2
                emptyText: "Aucun revenu comptabilisé."
            }
            RevenueCardsSection {
                objectName: "zorvane-revenue-operations"
                title: "Par opération · " + root.screenState.operations.length
                rows: root.screenState.operations
                emptyText: "Aucune opération génératrice de revenus."
            }
            RevenueCardsSection {
                objectName: "zorvane-revenue-entities"
                title: "Agences, cabines et partenaires · " + root.screenState.entities.length
                rows: root.screenState.entities
                emptyText: "Aucune part partenaire comptabilisée."
            }
            RevenueCardsSection {
                objectName: "zorvane-revenue-recent"
                title: "Dernières recettes · " + root.screenState.recent.length
                description: "Cette liste présente les dernières lignes du rapport. Les fiches des comptes donnent accès à leur journal complet et à ses filtres."
                rows: root.screenState.recent
                columns: 2
                emptyText: "Aucune ligne de revenu."
            }
        }
    }
}
