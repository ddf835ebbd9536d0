import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations

// "Staff": the button "Ajouter staff", then one card per member with his
// initials, e-mail, role badge, first permissions and, except for the
// owner, the menu of member actions.
ColumnLayout {
    id: root
    required property OrganizationDetailScreenState screenState
    signal addRequested()
    signal roleRequested(string staffId, string role)
    signal permissionsRequested(string staffId, var keys)
    spacing: 8

    BusyIndicator {
        visible: root.screenState.listLoading && root.screenState.staffRows.length === 0
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    ZorvaneButton {
        objectName: "organization-staff-tab-add"
        visible: !(root.screenState.listLoading && root.screenState.staffRows.length === 0)
        text: "Ajouter staff"
        iconName: "person_add"
        variant: ZorvaneButton.Tonal
        Layout.alignment: Qt.AlignRight
        onClicked: root.addRequested()
    }
    OrganizationInlineEmpty {
        visible: !root.screenState.listLoading && root.screenState.staffRows.length === 0
        text: "Aucun membre du staff"
    }
    Repeater {
        model: root.screenState.staffRows
        delegate: Rectangle {
            id: card
            required property var modelData
            objectName: "organization-staff-card"
            radius: 12
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
            implicitHeight: cardRow.implicitHeight + 24
            Layout.fillWidth: true
            readonly property color badgeTint: modelData.badgeColor !== "" ? modelData.badgeColor : ZorvaneTheme.palette.secondary400
            RowLayout {
                id: cardRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                Rectangle {
                    width: 42; height: 42; radius: 21
                    color: Qt.rgba(card.badgeTint.r, card.badgeTint.g, card.badgeTint.b, 0.14)
                    Layout.alignment: Qt.AlignTop
                    Label {
                        anchors.centerIn: parent
                        text: card.modelData.initials
                        textFormat: Text.PlainText
                        font.bold: true
                        color: card.badgeTint
                    }
                }
                ColumnLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    Label {
                        text: card.modelData.title
                        textFormat: Text.PlainText
                        font.bold: true
                        elide: Text.ElideRight
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: text !== ""
                        text: card.modelData.email
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    OrganizationPill {
                        objectName: "organization-staff-badge"
                        text: card.modelData.badge
                        role: card.modelData.badgeColor
                    }
                    Flow {
                        visible: card.modelData.permissionLabels.length > 0
                        spacing: 6
                        Layout.fillWidth: true
                        Repeater {
                            model: card.modelData.permissionLabels
                            delegate: Label {
                                required property string modelData
                                text: modelData
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                color: ZorvaneTheme.palette.secondary400
                            }
                        }
                    }
                }
                AppOverflowActionsIconButton {
                    objectName: "organization-staff-menu"
                    visible: card.modelData.hasMenu
                    title: "Actions staff"
                    Layout.alignment: Qt.AlignTop
                    actions: [
                        AppOverflowAction {
                            label: "Changer role"; icon: "badge"
                            onTriggered: root.roleRequested(card.modelData.staffId, card.modelData.role)
                        },
                        AppOverflowAction {
                            label: "Permissions"; icon: "admin_panel_settings"
                            onTriggered: root.permissionsRequested(card.modelData.staffId, card.modelData.permissions)
                        },
                        AppOverflowAction {
                            label: "Desactiver"; icon: "person_off"; visible: card.modelData.active
                            onTriggered: root.screenState.staffAction(card.modelData.staffId, "deactivate")
                        },
                        AppOverflowAction {
                            label: "Reactiver"; icon: "person"; visible: !card.modelData.active
                            onTriggered: root.screenState.staffAction(card.modelData.staffId, "activate")
                        },
                        AppOverflowAction {
                            label: "Retirer"; icon: "person_remove"
                            onTriggered: root.screenState.staffAction(card.modelData.staffId, "remove")
                        }
                    ]
                }
            }
        }
    }
}
