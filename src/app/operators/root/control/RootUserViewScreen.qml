import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// "Root Voir utilisateur": what a user sees, strictly read-only; nothing
// here changes data or starts an operation.
RootDataScreen {
    id: page
    objectName: "root-user-view-screen"
    property string userId: ""
    title: "Root Voir utilisateur"
    source: "viewAsUser"
    parameters: ({ userId: page.userId })

    sections: Component {
        Column {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            readonly property var user: pageData.user && typeof pageData.user === "object" ? pageData.user : ({})
            readonly property bool found: Object.keys(user).length > 0
            width: parent ? parent.width : 0
            spacing: 12

            RootMessagePanel {
                visible: !body.found
                width: parent.width
                text: "Utilisateur introuvable."
            }
            RootSections {
                visible: body.found
                width: parent.width
                head: Component {
                    RootIntroPanel {
                        iconName: "visibility"
                        color: ZorvaneTheme.palette.accent
                        title: "Vue utilisateur securisee"
                        text: "Cette vue est strictement en lecture seule. Root peut diagnostiquer ce que voit le client sans initier une transaction a sa place."
                    }
                }
                RootDetailsSection {
                    title: "Profil"
                    values: body.user
                }
                ZorvaneButton {
                    objectName: "root-user-view-documents"
                    visible: RootControlPageRules.isDocumentOwner(page.userId) && RootRecords.text(body.user.user_id) === page.userId
                    text: "Voir les pièces d’identité"
                    iconName: "badge"
                    variant: ZorvaneButton.Outlined
                    onClicked: WidgetNavigator.push("/root/users/" + page.userId + "?section=documents")
                }
                RootRecordsSection { title: "Comptes"; emptyText: "Aucun compte."; items: RootRecords.listOfMaps(body.pageData.accounts) }
                RootRecordsSection { title: "Operations recentes"; emptyText: "Aucune operation."; items: RootRecords.listOfMaps(body.pageData.operations) }
                RootRecordsSection { title: "Cabines et agences"; emptyText: "Aucune cabine ou agence."; items: RootRecords.listOfMaps(body.pageData.agencies) }
                RootRecordsSection { title: "Organisations"; emptyText: "Aucune organisation."; items: RootRecords.listOfMaps(body.pageData.organizations) }
            }
        }
    }
}
