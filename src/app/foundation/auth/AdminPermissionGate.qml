import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Theme
import Zorvane.Widgets

// Wraps one admin page: a progress indicator while the first capability
// load runs, the page when the role holds `capability`, and otherwise the
// refusal with the way back to the public space.
//
// The page is given as a Component (`content`) and created only while the
// capability is granted, so a refused page is never built.
Item {
    id: root
    property string capability: ""
    // The signed-in user's role (its service word).
    property string role: ""
    property AdminPermissionsProvider provider: null
    property Component content: null
    readonly property AdminPermissionGateState gate: gateState

    AdminPermissionGateState {
        id: gateState
        capability: root.capability
        role: root.role
        provider: root.provider
    }

    Rectangle {
        anchors.fill: parent
        color: ZorvaneTheme.palette.appBackground
        visible: !page.active
    }

    BusyIndicator {
        objectName: "admin-permission-gate-progress"
        anchors.centerIn: parent
        visible: gateState.loading
        running: visible
    }

    Loader {
        id: page
        objectName: "admin-permission-gate-content"
        anchors.fill: parent
        active: !gateState.loading && gateState.granted
        sourceComponent: root.content
    }

    ColumnLayout {
        objectName: "admin-permission-gate-refusal"
        visible: !gateState.loading && !gateState.granted
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 460)
        spacing: 16

        OperationStatusBanner {
            Layout.fillWidth: true
            tone: OperationFeedbackTone.Error
            title: "Acces admin desactive"
            message: "ROOT a retire cette permission pour votre niveau d administration."
        }
        OperationPrimaryButton {
            objectName: "admin-permission-gate-home"
            Layout.fillWidth: true
            label: "Retour public"
            iconName: "home"
            onClicked: WidgetNavigator.go("/dashboard")
        }
    }
}
