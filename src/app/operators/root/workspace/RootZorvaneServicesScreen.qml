import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// "Services Zorvane": the root operator's own wallet, its four main
// operations and the whole service catalogue of his role. Each tile opens
// the wallet screen of its service; nothing runs here.
RootScaffold {
    id: root
    objectName: "root-zorvane-services-screen"
    title: "Services Zorvane"
    eyebrow: "ROOT"

    ColumnLayout {
        width: parent.width
        spacing: 12

        RootPanel {
            Layout.fillWidth: true
            implicitHeight: walletColumn.implicitHeight + 2 * padding
            ColumnLayout {
                id: walletColumn
                width: parent.width
                spacing: 10
                InfoSectionHeading {
                    title: "Mon portefeuille"
                    text: "Retrouvez votre compte sélectionné et vos opérations courantes."
                }
                RootServiceGrid {
                    objectName: "root-zorvane-services-primary"
                    entries: RootNavigation.primaryServices()
                    primary: true
                    Layout.fillWidth: true
                    Layout.maximumWidth: walletColumn.width
                }
                ZorvaneButton {
                    objectName: "root-services-open-wallet"
                    text: "Ouvrir mon portefeuille"
                    iconName: "account_balance_wallet"
                    variant: ZorvaneButton.Text
                    onClicked: WidgetNavigator.push("/dashboard")
                }
            }
        }

        InfoSectionHeading {
            title: "Tous les services"
            text: "Les services en attente restent indiqués dans le catalogue."
        }

        RootServiceGrid {
            objectName: "root-zorvane-services-catalog"
            entries: RootNavigation.catalogServices(ZorvaneTheme.palette.primary)
            Layout.fillWidth: true
        }

        Item { implicitHeight: 12 }
    }
}
