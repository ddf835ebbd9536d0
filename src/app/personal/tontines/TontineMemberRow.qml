import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// One member in payout order: the place badge, the name and summary, and
// for managers the order arrows and the membership actions the page gives.
OperationSectionCard {
    id: root
    property var row: ({})
    property bool viewerManages: false
    signal moveRequested(int step)
    signal statusRequested(string status)
    signal removeRequested()
    RowLayout {
        width: parent ? parent.width : 0
        spacing: 10
        Rectangle {
            readonly property color tone: ZorvaneTheme.palette.primary
            implicitWidth: 36
            implicitHeight: 36
            radius: 18
            color: Qt.rgba(tone.r, tone.g, tone.b, 0.16)
            Label {
                anchors.centerIn: parent
                text: root.row.position || "0"
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.primary
            }
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: root.row.name || "Membre"
                textFormat: Text.PlainText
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
        }
        ColumnLayout {
            visible: root.viewerManages
            spacing: 0
            TontineRowAction {
                objectName: "tontine-member-up"
                label: "Monter"; iconName: "arrow_upward"
                enabled: root.row.canUp === true
                onClicked: root.moveRequested(-1)
            }
            TontineRowAction {
                objectName: "tontine-member-down"
                label: "Descendre"; iconName: "arrow_downward"
                enabled: root.row.canDown === true
                onClicked: root.moveRequested(1)
            }
        }
        TontineRowAction {
            objectName: "tontine-member-approve"
            visible: root.viewerManages && root.row.canApprove === true
            label: "Approuver"; iconName: "verified_user"
            onClicked: root.statusRequested("active")
        }
        TontineRowAction {
            objectName: "tontine-member-suspend"
            visible: root.viewerManages && root.row.canSuspend === true
            label: "Suspendre"; iconName: "block"
            onClicked: root.statusRequested("suspended")
        }
        TontineRowAction {
            objectName: "tontine-member-reactivate"
            visible: root.viewerManages && root.row.canReactivate === true
            label: "Reactiver"; iconName: "restart_alt"
            onClicked: root.statusRequested("active")
        }
        TontineRowAction {
            objectName: "tontine-member-remove"
            visible: root.viewerManages && root.row.canRemove === true
            label: "Retirer"; iconName: "person_remove"
            onClicked: root.removeRequested()
        }
    }
}
