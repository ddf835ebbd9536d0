import QtQuick
import Zorvane.Manual

// The route /admin/airtime: the operators' queue of the airtime orders
// delivered by hand.
ManualFulfillmentAdminScreen {
    objectName: "admin-airtime-screen"
    serviceKind: "airtime"
}
