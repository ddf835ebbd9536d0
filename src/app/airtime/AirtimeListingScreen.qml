import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The route /cabine/airtime/listing: the listing periods of a cash point. Until it ships, the page says so.
ZorvaneSliverScaffold {
    id: root
    objectName: "airtime-listing-screen"
    property string cabineId: ""
    title: "Visibilité et périodes payées"
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 560)
        x: (parent.width - width) / 2
        spacing: 12
        Item { implicitHeight: 4 }
        OperationStatusBanner {
            tone: OperationFeedbackTone.Info
            title: "Visibilité et périodes payées"
            message: "Le paiement des périodes de visibilité de la cabine n’est pas encore disponible dans cette version."
            Layout.fillWidth: true
        }
    }
}
