import QtQuick
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Widgets

// The navigation shell of a signed-in session, with one page stack per
// branch of the router, each made at its first visit and kept alive while
// another branch is shown.
MainNavigationShell {
    id: shell
    property AppRouter router: null
    // The account-hold strip a module gave the shell.
    property Component holdBanner: null
    readonly property AuthProvider auth: WalletApp.auth
    readonly property AdminPermissionsProvider permissions: WalletApp.adminPermissions
    accountHoldBanner: ShellSlots.holdBanner.toString().length > 0 ? holdBanner : null
    shellState.currentPath: router ? router.location : ""
    shellState.backPaths: router ? router.backPaths : []
    shellState.signedIn: auth ? auth.isAuthenticated : false
    shellState.locked: auth ? auth.isLocked : false
    shellState.userType: auth ? auth.userType : ""
    shellState.professionalAgent: auth ? auth.isProfessionalAgent : false
    shellState.agentWorkspace: auth ? auth.agentWorkspace : ""
    shellState.hasPersonalWallet: auth ? auth.hasPersonalWallet : true
    shellState.capabilitiesRole: permissions ? permissions.loadedRole : ""
    shellState.capabilities: permissions ? permissions.permissions : ({})
    shellState.completion: auth ? auth.profileCompletionSummary : ({})
    shellState.review: auth ? auth.kycProfileReviewSummary : ({})

    Connections {
        target: shell.shellState
        function onAdminPermissionsLoadRequested(role) {
            if (shell.permissions)
                shell.permissions.requestLoadForRole(role)
        }
    }
    Repeater {
        model: shell.router ? shell.router.branchCount : 0
        delegate: RouterStackView {
            required property int index
            anchors.fill: parent
            // Re-read whenever a branch is made or dropped.
            stack: shell.router.branches.length >= 0 ? shell.router.branch(index) : null
            visible: stack !== null && shell.router.currentBranch === index
        }
    }
}
