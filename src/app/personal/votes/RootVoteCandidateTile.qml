import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A candidate waiting for a decision, or rejected, with the decisions the
// view offers.
Rectangle {
    id: root
    property var candidate: ({})
    property bool busy: false
    property bool canApprove: false
    property bool canReject: false
    property bool canRestore: false
    signal decided(string status)
    radius: 12
    color: Qt.rgba(ZorvaneTheme.palette.surfaceAlt.r, ZorvaneTheme.palette.surfaceAlt.g, ZorvaneTheme.palette.surfaceAlt.b, 0.72)
    implicitHeight: row.implicitHeight + 20
    RowLayout {
        id: row
        x: 12
        y: 10
        width: parent.width - 24
        spacing: 10
        ZorvaneIcon { name: "person"; size: 22; color: ZorvaneTheme.palette.warning }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: root.candidate.name || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.weight: Font.ExtraBold
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                text: root.candidate.contact || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                text: root.candidate.points || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.Black
                color: ZorvaneTheme.palette.warning
                Layout.fillWidth: true
            }
        }
        ZorvaneIconButton {
            visible: root.canRestore
            enabled: !root.busy
            iconName: "undo"
            iconColor: ZorvaneTheme.palette.accent
            toolTipText: "Remettre en attente"
            onClicked: root.decided("pending")
        }
        ZorvaneIconButton {
            visible: root.canApprove
            enabled: !root.busy
            iconName: "check_circle"
            iconColor: ZorvaneTheme.palette.success
            toolTipText: "Valider"
            onClicked: root.decided("approved")
        }
        ZorvaneIconButton {
            visible: root.canReject
            enabled: !root.busy
            iconName: "cancel"
            iconColor: ZorvaneTheme.palette.danger
            toolTipText: "Rejeter"
            onClicked: root.decided("rejected")
        }
    }
}
