import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One organization of the list: type icon, name, type and role, account
// number, status; it slides in after its delay and opens the workspace.
OperationSectionCard {
    id: root
    property var row: ({})
    signal opened()
    objectName: "organization-card-" + (row.organizationId || "")
    opacity: 0
    transform: Translate { id: slide; x: -24 }

    SequentialAnimation {
        running: true
        PauseAnimation { duration: root.row.delay || 0 }
        ParallelAnimation {
            NumberAnimation { target: root; property: "opacity"; to: 1; duration: 250 }
            NumberAnimation { target: slide; property: "x"; to: 0; duration: 250; easing.type: Easing.OutCubic }
        }
    }

    RowLayout {
        width: parent ? parent.width : 0
        spacing: 12
        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 12
            color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.12)
            ZorvaneIcon { anchors.centerIn: parent; name: root.row.icon || "business_outlined"; color: ZorvaneTheme.palette.primary }
        }
        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            Label {
                text: root.row.name || ""
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.bold: true
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                text: root.row.line || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            RowLayout {
                visible: (root.row.accountNumber || "").length > 0
                spacing: 4
                Layout.fillWidth: true
                ZorvaneIcon { name: "account_balance_wallet"; size: 14; color: ZorvaneTheme.palette.textSecondary }
                Label {
                    text: root.row.accountNumber || ""
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }
        OrganizationChip { label: root.row.statusLabel || ""; role: root.row.statusRole || "secondary400" }
        ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
    }
    ZorvaneTile {
        anchors.fill: parent
        radius: root.radius
        text: root.row.name || ""
        onClicked: root.opened()
    }
}
