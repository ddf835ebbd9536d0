import QtQuick
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Widgets

// One page of the router: its screen (inside the admin capability gate when
// the route asks for one), kept while the router keeps the page. A screen
// that fails to build is replaced by the friendly error view; the failure
// goes to the debug console only.
Item {
    id: root
    required property RouterPage page
    property bool failed: false

    visible: page !== null && page.pageState.shown

    Component {
        id: screenComponent
        Loader {
            anchors.fill: parent
            source: root.page ? root.page.source : ""
            onLoaded: root.page.attach(item)
            onStatusChanged: {
                root.failed = status === Loader.Error
                if (status === Loader.Error)
                    root.page.reportRenderError(root)
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.page !== null && root.page.gateCapability.length === 0
        sourceComponent: screenComponent
    }

    Loader {
        anchors.fill: parent
        active: root.page !== null && root.page.gateCapability.length > 0
        sourceComponent: AdminPermissionGate {
            capability: root.page.gateCapability
            role: WalletApp.auth ? WalletApp.auth.userType : ""
            provider: WalletApp.adminPermissions
            content: screenComponent
        }
    }

    // Made only for a page that failed, and loaded by address: every page
    // would otherwise build it, and the first frame load its file.
    OnDemandLoader {
        objectName: "router-page-error"
        anchors.fill: parent
        wanted: root.failed
        source: "qrc:/qt/qml/Zorvane/Widgets/FriendlyErrorView.qml"
        onLoaded: item.goHome.connect(() => WalletApp.goHome())
    }
}
