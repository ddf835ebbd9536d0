import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The route /root/airtime-catalog: the central catalog and the cash points. Until it ships, the page says so.
ZorvaneSliverScaffold {
    id: root
    objectName: "root-airtime-catalog-screen"
    title: "Catalogue crédit & forfaits"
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
            title: "Catalogue crédit & forfaits"
            message: "La gestion du catalogue central et des cabines autorisées n’est pas encore disponible dans cette version."
            Layout.fillWidth: true
        }
    }
}
