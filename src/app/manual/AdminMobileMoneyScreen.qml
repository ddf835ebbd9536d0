import QtQuick
import Zorvane.Manual

// The administrators' Mobile Money entry: the queue of the requests the
// operators carry out by hand.
ManualFulfillmentAdminScreen {
    objectName: "admin-mobile-money-screen"
}
