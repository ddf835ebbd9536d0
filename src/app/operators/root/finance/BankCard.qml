import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// One partner bank: its avatar in the subscription tone, its name, country
// and BIC, its status chips, "Consulter" and the menu of its actions.
RootPanel {
    id: root
    property var card: ({})
    signal detailRequested()
    signal actionRequested(string action)

    function toneColor(tone) {
        const p = ZorvaneTheme.palette
        return tone === "success" ? p.success : tone === "warning" ? p.warning : tone === "danger" ? p.danger
             : tone === "accent" ? p.accent : p.primary
    }

    objectName: "bank-card-" + (card.bankId || "")
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Rectangle {
                readonly property color tone: root.toneColor(root.card.tone)
                width: 44
                height: 44
                radius: 22
                color: Qt.rgba(tone.r, tone.g, tone.b, 0.10)
                ZorvaneIcon {
                    anchors.centerIn: parent
                    name: "account_balance"
                    size: 22
                    color: parent.tone
                }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: root.card.name || "-"
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: root.card.subtitle || ""
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            ZorvaneMenuButton {
                objectName: "bank-menu-" + (root.card.bankId || "")
                iconName: "more_vert"
                toolTipText: "Gérer cette banque"
                menu: ZorvaneMenu {
                    ZorvaneMenuItem { text: "Accéder"; enabled: false }
                    ZorvaneMenuItem { objectName: "bank-action-staff"; text: "Personnel"; onTriggered: root.actionRequested("staff") }
                    ZorvaneMenuItem { objectName: "bank-action-portal"; text: "Portail bancaire"; onTriggered: root.actionRequested("portal") }
                    MenuSeparator {}
                    ZorvaneMenuItem { text: "Administrer"; enabled: false }
                    ZorvaneMenuItem { objectName: "bank-action-edit"; text: "Modifier la banque"; onTriggered: root.actionRequested("edit") }
                    ZorvaneMenuItem { objectName: "bank-action-branches"; text: "Guichets et adresses"; onTriggered: root.actionRequested("branches") }
                    ZorvaneMenuItem {
                        objectName: "bank-action-payment"
                        text: "Régler les frais de création"
                        visible: root.card.canPay !== false
                        height: visible ? implicitHeight : 0
                        onTriggered: root.actionRequested("payment")
                    }
                    ZorvaneMenuItem { objectName: "bank-action-certify"; text: root.card.certifyLabel || "Certification"; onTriggered: root.actionRequested("certify") }
                    ZorvaneMenuItem { objectName: "bank-action-status"; text: "Changer le statut"; onTriggered: root.actionRequested("status") }
                }
            }
        }
        Flow {
            spacing: 6
            Layout.fillWidth: true
            Repeater {
                model: root.card.chips || []
                delegate: RootChip {
                    required property var modelData
                    label: modelData.text
                    color: root.toneColor(modelData.tone)
                }
            }
        }
        ZorvaneButton {
            objectName: "bank-detail-" + (root.card.bankId || "")
            text: "Consulter"
            iconName: "visibility"
            variant: ZorvaneButton.Text
            onClicked: root.detailRequested()
        }
    }
}
