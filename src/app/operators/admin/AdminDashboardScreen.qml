import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Admin

// The home page of the admin space: who is looking, the tools the viewer
// may open (pending work first), the platform counters and the recent
// users.
Item {
    id: root
    objectName: "admin-dashboard-screen"
    readonly property AdminDashboardScreenState screenState: AdminDashboardScreenState {}

    Component.onCompleted: Later.invoke(root.screenState, "start")

    AdminWorkspaceScaffold {
        anchors.fill: parent
        title: "Administration"
        actions: [
            Component {
                ZorvaneIconButton {
                    objectName: "admin-dashboard-refresh"
                    iconName: "refresh"
                    toolTipText: "Actualiser le tableau de bord"
                    onClicked: root.screenState.reload()
                }
            }
        ]

        ColumnLayout {
            width: parent.width
            spacing: 0

            BusyIndicator {
                objectName: "admin-dashboard-loading"
                visible: root.screenState.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 48
            }
            OperationStatusBanner {
                objectName: "admin-dashboard-error"
                visible: root.screenState.blockingError
                title: "Chargement impossible"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.reload()
                Layout.fillWidth: true
                Layout.topMargin: 24
            }

            ColumnLayout {
                visible: !root.screenState.loading && !root.screenState.blockingError
                spacing: 0
                Layout.fillWidth: true

                OperationStatusBanner {
                    objectName: "admin-dashboard-warning"
                    visible: root.screenState.warningShown
                    title: "Information"
                    message: root.screenState.errorText
                    tone: OperationFeedbackTone.Warning
                    retryable: true
                    onRetry: root.screenState.reload()
                    Layout.fillWidth: true
                    Layout.bottomMargin: 12
                }
                RowLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    Label {
                        text: "Panneau Admin"
                        textFormat: Text.PlainText
                        font.pixelSize: 20
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Accessible.role: Accessible.Heading
                    }
                    RootChip {
                        objectName: "admin-dashboard-role"
                        label: root.screenState.roleChip
                        color: ZorvaneTheme.palette.primary
                    }
                    Item { Layout.fillWidth: true }
                }
                Label {
                    text: "Priorités et suivi de la plateforme."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.topMargin: 6
                    Layout.fillWidth: true
                }
                AdminToolSection {
                    objectName: "admin-dashboard-pending"
                    visible: root.screenState.pendingTools.length > 0
                    title: "À traiter"
                    tools: root.screenState.pendingTools
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                }

                Label {
                    text: "Statistiques"
                    textFormat: Text.PlainText
                    font.pixelSize: 17
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.topMargin: 20
                    Accessible.role: Accessible.Heading
                }
                AdminAdaptiveGrid {
                    objectName: "admin-dashboard-counters"
                    minTileWidth: root.screenState.counterMinWidth
                    maxColumns: 3
                    spacing: 10
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    Layout.bottomMargin: 20
                    Repeater {
                        model: root.screenState.counters
                        delegate: RootPanel {
                            required property var modelData
                            padding: 12
                            height: implicitHeight
                            Column {
                                width: parent.width
                                spacing: 4
                                ZorvaneIcon { name: modelData.icon; size: 18; color: ZorvaneTheme.palette.icon }
                                Item { width: 1; height: 4 }
                                Label {
                                    text: modelData.value
                                    textFormat: Text.PlainText
                                    font.pixelSize: 18
                                    font.bold: true
                                    color: ZorvaneTheme.palette.textPrimary
                                    width: parent.width
                                    elide: Text.ElideRight
                                }
                                Label {
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: ZorvaneTheme.palette.textSecondary
                                    width: parent.width
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }

                Repeater {
                    model: root.screenState.groups
                    delegate: AdminToolSection {
                        required property var modelData
                        title: modelData.title
                        tools: modelData.tools
                        Layout.fillWidth: true
                        Layout.bottomMargin: 12
                    }
                }

                ColumnLayout {
                    objectName: "admin-dashboard-recent"
                    visible: root.screenState.recentShown
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 12
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            text: "Utilisateurs récents"
                            textFormat: Text.PlainText
                            font.pixelSize: 17
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            Accessible.role: Accessible.Heading
                        }
                        Item { Layout.fillWidth: true }
                        ZorvaneButton {
                            objectName: "admin-dashboard-all-users"
                            visible: root.screenState.canSeeUsers
                            variant: ZorvaneButton.Text
                            text: "Voir tout"
                            onClicked: WidgetNavigator.push("/admin/users")
                        }
                    }
                    RootPanel {
                        Layout.fillWidth: true
                        Column {
                            width: parent.width
                            spacing: 8
                            Label {
                                visible: root.screenState.recentUsers.length === 0
                                text: "Aucun utilisateur récent."
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textSecondary
                            }
                            Repeater {
                                model: root.screenState.recentUsers
                                delegate: Column {
                                    id: userRow
                                    required property var modelData
                                    required property int index
                                    width: parent.width
                                    spacing: 8
                                    Rectangle {
                                        visible: userRow.index > 0
                                        width: parent.width
                                        height: 1
                                        color: ZorvaneTheme.palette.border
                                    }
                                    Row {
                                        width: parent.width
                                        spacing: 10
                                        ZorvaneIcon { name: "person"; size: 22; color: ZorvaneTheme.palette.icon }
                                        Column {
                                            width: parent.width - 32
                                            spacing: 2
                                            Label {
                                                text: userRow.modelData.contact
                                                textFormat: Text.PlainText
                                                font.weight: Font.DemiBold
                                                color: ZorvaneTheme.palette.textPrimary
                                                width: parent.width
                                                elide: Text.ElideRight
                                            }
                                            Label {
                                                visible: text.length > 0
                                                text: userRow.modelData.name
                                                textFormat: Text.PlainText
                                                font.pixelSize: 12
                                                color: ZorvaneTheme.palette.textSecondary
                                            }
                                            Label {
                                                text: userRow.modelData.role
                                                textFormat: Text.PlainText
                                                font.pixelSize: 11
                                                color: ZorvaneTheme.palette.textSecondary
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
