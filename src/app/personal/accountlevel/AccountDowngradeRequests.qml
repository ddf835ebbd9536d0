import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tiers

// The holder's downgrade requests of the active account: one section,
// closed at first, that reads the offer when opened. No space without a
// qualifying account.
Rectangle {
    id: root
    objectName: "account-downgrade-requests"
    Connections {
        target: root.panelState
        function onRequestSent() {
            requestStatusBlock.forceActiveFocus(Qt.OtherFocusReason)
        }
    }
    readonly property AccountDowngradeRequestsState panelState: AccountDowngradeRequestsState {}
    readonly property var view: panelState.view

    visible: panelState.shown
    implicitHeight: visible ? column.implicitHeight + 32 : 0
    radius: 16
    color: ZorvaneTheme.palette.card
    border.color: ZorvaneTheme.palette.border

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10

        Item {
            objectName: "downgrade-section-head"
            implicitHeight: head.implicitHeight
            Layout.fillWidth: true
            ZorvaneTile {
                anchors.fill: parent
                radius: 8
                text: "Demander une rétrogradation"
                Accessible.description: root.view.expanded ? "Développé" : "Réduit"
                onClicked: root.panelState.setExpanded(!root.view.expanded)
            }
            RowLayout {
                id: head
                width: parent.width
                spacing: 12
                IconBadge { icon: "arrow_downward"; tone: ZorvaneTheme.palette.warning; compact: true }
                Label {
                    text: "Demander une rétrogradation"
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 15
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                ZorvaneIcon { name: root.view.expanded ? "expand_less" : "expand_more"; color: ZorvaneTheme.palette.icon }
            }
        }

        ColumnLayout {
            visible: root.view.expanded === true
            spacing: 10
            Layout.fillWidth: true

            Label {
                text: "Vous pouvez demander un niveau inférieur six mois après l’activation de votre niveau actuel. Consultez le montant applicable à votre compte avant de confirmer la demande."
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.view.loading === true
                indeterminate: true
                Accessible.name: "Vérification de la rétrogradation"
                Layout.fillWidth: true
            }
            ColumnLayout {
                id: requestStatusBlock
                visible: root.view.requestStatus.length > 0
                spacing: 4
                Layout.fillWidth: true
                // Takes the keyboard once a request was sent, where the
                // person reads what became of it.
                activeFocusOnTab: true
                Accessible.focusable: true
                Accessible.role: Accessible.AlertMessage
                Accessible.name: root.view.requestStatus
                Label {
                    objectName: "downgrade-request-status"
                    text: root.view.requestStatus
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: root.view.requestFee
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: root.view.requestReference
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            Label {
                objectName: "downgrade-message"
                visible: text.length > 0
                text: root.view.message
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                Layout.fillWidth: true
            }
            Flow {
                visible: root.view.showChips === true
                spacing: 8
                Layout.fillWidth: true
                Repeater {
                    model: ["USD", "CDF"]
                    delegate: ChoicePill {
                        required property string modelData
                        label: modelData
                        selected: modelData === root.view.currency
                        enabled: !root.view.busy
                        onTapped: root.panelState.selectCurrency(modelData)
                    }
                }
            }
            Label {
                visible: root.view.noTargets === true
                text: "Aucun niveau inférieur disponible."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: root.view.showForm === true
                spacing: 10
                Layout.fillWidth: true
                Label {
                    text: root.view.feeLine
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "downgrade-target"
                    label: "Niveau souhaité"
                    model: root.view.targets
                    textRole: "name"
                    valueRole: "code"
                    currentIndex: root.view.selectedIndex
                    enabled: !root.view.busy
                    Layout.fillWidth: true
                    onActivated: index => root.panelState.selectTarget(root.view.targets[index].code)
                }
                Label {
                    visible: text.length > 0
                    text: root.view.ceilingLine
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "downgrade-send"
                    text: root.view.sendLabel
                    busy: root.view.submitting === true
                    // Kept enabled while it sends, so that the focus comes
                    // back here from the PIN rather than to the page's top.
                    enabled: root.view.canSend === true || root.view.submitting === true
                    onClicked: root.panelState.send()
                }
            }
            Label {
                visible: root.view.noFeeHere === true
                text: "Les frais ne sont pas disponibles dans cette devise."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                text: root.view.eligibilityLine
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                visible: root.view.tariffUnavailable === true
                text: "Tarif indisponible dans cette devise pour le moment."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                visible: root.view.showRefresh === true
                variant: ZorvaneButton.Text
                iconName: "refresh"
                text: "Actualiser la demande"
                enabled: root.view.refreshEnabled === true
                onClicked: root.panelState.refresh()
            }
        }
    }
}
