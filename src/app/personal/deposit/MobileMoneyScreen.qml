import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit

// Manual Mobile Money requests: the customer's manual service screen, set to
// the Mobile Money kind.
Item {
    id: root
    objectName: "mobile-money-screen"
    readonly property MobileMoneyScreenState screenState: MobileMoneyScreenState {}

    Loader {
        id: host
        anchors.fill: parent
        active: root.screenState.available
        Component.onCompleted: if (root.screenState.available)
            setSource(root.screenState.serviceScreen, { serviceKind: root.screenState.serviceKind })
    }

    ZorvaneSliverScaffold {
        anchors.fill: parent
        visible: !root.screenState.available
        title: "Mobile Money"
        ColumnLayout {
            width: Math.min(parent.width - 32, 560)
            x: (parent.width - width) / 2
            spacing: 12
            Item { implicitHeight: 4 }
            OperationStatusBanner {
                objectName: "mobile-money-unavailable"
                tone: OperationFeedbackTone.Info
                title: "Mobile Money"
                message: "Les demandes Mobile Money ne sont pas encore disponibles dans cette version."
                Layout.fillWidth: true
            }
        }
    }
}
