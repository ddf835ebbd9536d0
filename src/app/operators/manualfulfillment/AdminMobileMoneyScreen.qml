import QtQuick
import Zorvane.Manual

// The administrators' Mobile Money entry: the queue of the requests the
// operators carry out by hand once the service runs in the manual mode,
// else the read-only history of the earlier requests.
Item {
    id: root
    objectName: "admin-mobile-money-screen"
    readonly property AdminMobileMoneyScreenState screenState: AdminMobileMoneyScreenState { id: entryState }

    Component.onCompleted: entryState.follow()

    Loader {
        anchors.fill: parent
        sourceComponent: entryState.manualMode ? queue : history
    }
    Component {
        id: queue
        ManualFulfillmentAdminScreen {}
    }
    Component {
        id: history
        LegacyMobileMoneyHistory {}
    }
}
