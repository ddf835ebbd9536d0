import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The route /admin/airtime: the manual fulfilment queue of the airtime
// service. Until that queue ships, the page says so.
ZorvaneSliverScaffold {
    id: root
    objectName: "admin-airtime-screen"
    title: "Crédit & forfaits"

    ColumnLayout {
        width: Math.min(parent.width - 32, 560)
        x: (parent.width - width) / 2
        spacing: 12
        Item { implicitHeight: 4 }
        OperationStatusBanner {
            objectName: "admin-airtime-unavailable"
            tone: OperationFeedbackTone.Info
            title: "Crédit & forfaits"
            message: "Le suivi manuel des demandes de crédit et de forfaits n’est pas encore disponible dans cette version."
            Layout.fillWidth: true
        }
    }
}
