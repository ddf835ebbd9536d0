import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The route /root/airtime-listing: the listing policy. Until it ships, the page says so.
ZorvaneSliverScaffold {
    id: root
    objectName: "root-airtime-listing-screen"
    title: "Politique de visibilité des cabines"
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
            title: "Politique de visibilité des cabines"
            message: "La politique de visibilité des cabines n’est pas encore disponible dans cette version."
            Layout.fillWidth: true
        }
    }
}
