import QtQuick
import Zorvane.Widgets
import Zorvane.Shell
import Zorvane.Appearance

// A focused flow of the back office (a queue or a fund the officers keep):
// the header band of the space it is opened in, the root workspace's for
// root and the administration's for an administrator, with the page's
// title, actions and back (anyone else it serves, a bank's manager, has
// the flow's own header); no personal account strip above its body.
//     BackOfficeFlowScaffold { title: "Règlement des factures"; actions: [ … ] }
FocusedFlowScaffold {
    id: root
    headerBand: WalletApp.auth === null ? null
              : WalletApp.auth.isRoot ? rootBand
              : WalletApp.auth.canAccessAdmin ? adminBand
              : null
    Component {
        id: rootBand
        RootHeaderBand {
            title: root.title
            actionItems: root.actions
            handlesBack: root.handlesBack
            onBackRequested: root.backRequested()
        }
    }
    Component {
        id: adminBand
        AdminHeaderBand {
            title: root.title
            actionItems: root.actions
            handlesBack: root.handlesBack
            onBackRequested: root.backRequested()
        }
    }
}
