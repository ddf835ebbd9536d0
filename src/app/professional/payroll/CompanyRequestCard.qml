import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One treasury request: its kind, amount and state, its details, and the
// actions the viewer may take on it.
OperationSectionCard {
    id: root
    // The card's texts and flags, as the treasury state gives them.
    property var card: ({})
    property bool busy: false
    signal viewProof()
    signal approve()
    signal reject()
    signal correct()
    signal completeBank()

    ColumnLayout {
        width: parent.width
        spacing: 6

        ZorvaneLabel { text: root.card.title || ""; textStyle: "subtitle"; wrapMode: Text.Wrap; Layout.fillWidth: true }
        ZorvaneLabel {
            objectName: "company-request-amount"
            text: root.card.amount || ""
            textFormat: Text.PlainText
            textStyle: "h3"
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneLabel {
            objectName: "company-request-status"
            text: root.card.status || ""
            textFormat: Text.PlainText
            textStyle: "bodySmall"
            colorRole: root.card.approved ? "success" : "textSecondary"
            Layout.fillWidth: true
        }
        Rectangle { implicitHeight: 1; color: ZorvaneTheme.palette.border; Layout.fillWidth: true }
        ZorvaneLabel {
            text: root.card.purpose || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Repeater {
            model: root.card.details || []
            ZorvaneLabel {
                required property var modelData
                text: modelData.label + " : " + modelData.value
                textFormat: Text.PlainText
                textStyle: "bodySmall"
                colorRole: "textSecondary"
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        Flow {
            spacing: 8
            visible: root.card.canCompleteBank || root.card.canCorrect || root.card.canViewProof
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "company-request-complete-bank"
                visible: root.card.canCompleteBank === true
                enabled: !root.busy
                text: "Compléter la banque"
                variant: ZorvaneButton.Outlined
                onClicked: root.completeBank()
            }
            ZorvaneButton {
                objectName: "company-request-correct"
                visible: root.card.canCorrect === true
                enabled: !root.busy
                text: "Corriger et resoumettre"
                variant: ZorvaneButton.Outlined
                onClicked: root.correct()
            }
            ZorvaneButton {
                objectName: "company-request-proof"
                visible: root.card.canViewProof === true
                enabled: !root.busy
                text: "Voir le justificatif"
                variant: ZorvaneButton.Outlined
                iconName: "image"
                onClicked: root.viewProof()
            }
        }
        ZorvaneLabel {
            objectName: "company-request-block"
            visible: text.length > 0
            text: root.card.blockText || ""
            textFormat: Text.PlainText
            textStyle: "bodySmall"
            colorRole: "warning"
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            visible: root.card.showApprove || root.card.showReject
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "company-request-approve"
                visible: root.card.showApprove === true
                enabled: !root.busy
                text: "Contrôler et valider"
                onClicked: root.approve()
            }
            ZorvaneButton {
                objectName: "company-request-reject"
                visible: root.card.showReject === true
                enabled: !root.busy
                text: "Refuser"
                variant: ZorvaneButton.Outlined
                danger: true
                onClicked: root.reject()
            }
        }
    }
}
