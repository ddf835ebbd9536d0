import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// "Root Comptabilite": the consolidated balances, revenue and ledger
// differences in one page.
RootDataScreen {
    id: page
    objectName: "root-accounting-screen"
    title: "Root Comptabilite"
    source: "accounting"

    sections: Component {
        RootSections {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            width: parent ? parent.width : 0
            head: Component {
                RootIntroPanel {
                    iconName: "account_balance"
                    color: ZorvaneTheme.palette.success
                    title: "Comptabilite consolidee"
                    text: "Soldes utilisateurs, cabines, agences, comptes systeme, revenus Zorvane et ecarts de ledger sont visibles dans une seule page root."
                    chip: RootControlPageRules.count(body.pageData.alerts) + " alertes"
                    chipColor: RootControlPageRules.count(body.pageData.alerts) < 1 ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
                }
            }
            RootRecordsSection {
                title: "Soldes par entite"
                emptyText: "Aucun solde par entite."
                items: RootRecords.listOfMaps(body.pageData.summary ? body.pageData.summary.by_entity : undefined)
            }
            RootRecordsSection {
                title: "Soldes par type de compte"
                emptyText: "Aucun solde par type."
                items: RootRecords.listOfMaps(body.pageData.summary ? body.pageData.summary.by_account_type : undefined)
            }
            RootRecordsSection {
                title: "Revenus Zorvane"
                emptyText: "Aucun revenu consolide."
                items: RootRecords.listOfMaps(body.pageData.zorvane_revenue)
            }
            RootRecordsSection {
                title: "Ecarts comptables"
                emptyText: "Aucun ecart de consolidation."
                items: RootRecords.listOfMaps(body.pageData.ledger_mismatches)
            }
            RootRecordsSection {
                title: "Ecritures non equilibrees"
                emptyText: "Aucune ecriture non equilibree."
                items: RootRecords.listOfMaps(body.pageData.unbalanced_transactions)
            }
            RootRecordsSection {
                title: "Comptes"
                emptyText: "Aucun compte comptable."
                items: RootRecords.listOfMaps(body.pageData.accounts)
            }
        }

    }
}
