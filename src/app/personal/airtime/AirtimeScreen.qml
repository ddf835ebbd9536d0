import QtQuick
import Zorvane.Airtime

// The route /airtime: the buyer's page, with the contact payment intent the
// contacts page may hand over (its number fills the field).
AirtimeBuyerScreen {
    id: root
    objectName: "airtime-screen"
    property var contact
    contactIntent: root.contact
}
