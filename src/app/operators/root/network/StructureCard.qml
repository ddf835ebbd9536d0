import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// One structure of the register: avatar, name and owner, its management
// menu, the type and status chips and "Consulter".
RootPanel {
    id: root
    property var card: ({})
    signal consult()
    signal actionChosen(string action)
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 20
                color: Qt.rgba(ZorvaneTheme.palette.accent.r, ZorvaneTheme.palette.accent.g, ZorvaneTheme.palette.accent.b, 0.14)
                ZorvaneIcon { anchors.centerIn: parent; name: root.card.agency ? "public" : "storefront"; color: ZorvaneTheme.palette.accent }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: root.card.name
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: root.card.owner
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            ZorvaneMenuButton {
                objectName: "agency-manage-" + root.card.agencyId
                iconName: "more_vert"
                toolTipText: "Gérer cette structure"
                enabled: !root.card.acting
                menu: ZorvaneMenu {
                    ZorvaneMenuItem {
                        objectName: "agency-approve-" + root.card.agencyId
                        visible: root.card.canApprove
                        height: visible ? implicitHeight : 0
                        text: "Approuver"
                        onTriggered: root.actionChosen("approve")
                    }
                    MenuSeparator { visible: root.card.canApprove; height: visible ? implicitHeight : 0 }
                    ZorvaneMenuItem { text: "Changer le statut"; enabled: false }
                    ZorvaneMenuItem {
                        objectName: "agency-activate-" + root.card.agencyId
                        visible: root.card.canActivate
                        height: visible ? implicitHeight : 0
                        text: "Activer"
                        onTriggered: root.actionChosen("active")
                    }
                    ZorvaneMenuItem {
                        objectName: "agency-suspend-" + root.card.agencyId
                        visible: root.card.canSuspend
                        height: visible ? implicitHeight : 0
                        text: "Suspendre"
                        onTriggered: root.actionChosen("suspended")
                    }
                    ZorvaneMenuItem {
                        visible: root.card.canHold
                        height: visible ? implicitHeight : 0
                        text: "À valider"
                        onTriggered: root.actionChosen("pending_deposit")
                    }
                    ZorvaneMenuItem {
                        id: closeItem
                        visible: root.card.canClose
                        height: visible ? implicitHeight : 0
                        text: "Fermer"
                        onTriggered: root.actionChosen("closed")
                        contentItem: Label {
                            text: closeItem.text
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.danger
                            leftPadding: closeItem.leftPadding
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            RootChip { label: root.card.typeLabel; color: ZorvaneTheme.palette.primary }
            RootChip { label: root.card.statusLabel; color: ZorvaneTheme.palette[root.card.statusTone] }
        }
        ZorvaneButton {
            objectName: "agency-consult-" + root.card.agencyId
            text: "Consulter"
            iconName: "visibility"
            variant: ZorvaneButton.Text
            onClicked: root.consult()
        }
    }
}
