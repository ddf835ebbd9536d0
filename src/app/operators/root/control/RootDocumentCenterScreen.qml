import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root
import Zorvane.RootControl

// "Root Documents": the missing, pending, rejected or expired documents of
// users, organizations and institutions; root sends a reminder.
RootDataScreen {
    id: page
    objectName: "root-document-center-screen"
    title: "Root Documents"
    source: "documentCenter"

    sections: Component {
        RootSections {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            width: parent ? parent.width : 0
            head: Component {
                RootIntroPanel {
                    iconName: "folder_copy"
                    color: ZorvaneTheme.palette.warning
                    title: "Centre documentaire KYB/KYC"
                    text: "Root suit les documents manquants, en attente, rejetes ou expires pour les utilisateurs, organisations et institutions."
                    chip: RootControlPageRules.count(body.pageData.summary ? body.pageData.summary.missing : undefined) + " manquants"
                    chipColor: RootControlPageRules.count(body.pageData.summary ? body.pageData.summary.missing : undefined) < 1 ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
                }
            }
            RootPanel {
                padding: 16
                implicitHeight: chips.implicitHeight + 32
                Flow {
                    id: chips
                    width: parent.width
                    spacing: 8
                    RootChip { label: RootControlPageRules.count(body.pageData.summary ? body.pageData.summary.documents : undefined) + " documents"; color: ZorvaneTheme.palette.accent }
                    RootChip { label: RootControlPageRules.count(body.pageData.summary ? body.pageData.summary.pending : undefined) + " en attente"; color: ZorvaneTheme.palette.warning }
                    RootChip { label: RootControlPageRules.count(body.pageData.summary ? body.pageData.summary.expired : undefined) + " expires"; color: ZorvaneTheme.palette.danger }
                    RootChip { label: RootControlPageRules.count(body.pageData.summary ? body.pageData.summary.verified : undefined) + " verifies"; color: ZorvaneTheme.palette.success }
                }
            }
            RootActionSection {
                kind: "document"
                title: "Documents manquants"
                emptyText: "Aucun document obligatoire manquant."
                items: RootRecords.listOfMaps(body.pageData.missing)
                onReloadRequested: body.reloadRequested()
            }
            RootRecordsSection {
                title: "Documents suivis"
                emptyText: "Aucun document suivi."
                items: RootControlPageRules.documentRecords(body.pageData.documents)
            }
            RootRecordsSection {
                title: "Historique documentaire"
                emptyText: "Aucune trace documentaire."
                items: RootRecords.listOfMaps(body.pageData.events)
            }
        }

    }
}
