import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Admin
import Zorvane.RootUsers

// The dialogs of one user card: the role change, the risk score, the ban or
// reactivation, the evaluation's result, and the progress of the
// evaluation. Closing one any other way than its confirm button is
// "Annuler". The card creates them when one is asked, so a sheet may be
// shown from its first moment: what it prepares on showing, it prepares
// then too.
Item {
    id: root
    property RootUserCardState cardState: null
    readonly property AdminPrompt prompt: cardState ? cardState.dialog : null
    readonly property string kind: prompt && prompt.open && cardState ? cardState.dialogKind : ""

    ZorvaneDialogSheet {
        id: roleDialog
        parent: Overlay.overlay
        objectName: "root-user-role-dialog"
        shown: root.kind === "role"
        title: shown ? root.prompt.title : ""
        onDismissed: root.prompt.dismiss()
        function prepare() { roleBox.currentIndex = roleBox.indexOfValue(root.cardState.currentRole) }
        onShownChanged: if (shown) prepare()
        Component.onCompleted: if (shown) Later.invoke(roleDialog, "prepare")
        ZorvaneComboBox {
            id: roleBox
            objectName: "root-user-role-choice"
            label: "Rôle"
            model: root.cardState ? root.cardState.roleChoices : []
            textRole: "label"
            valueRole: "key"
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.prompt.dismiss() }
            ZorvaneButton {
                objectName: "root-user-role-confirm"
                text: "Changer"
                onClicked: root.prompt.accept(roleBox.currentIndex >= 0 ? roleBox.currentValue : root.cardState.currentRole)
            }
        }
    }

    ZorvaneDialogSheet {
        id: riskDialog
        parent: Overlay.overlay
        objectName: "root-user-risk-dialog"
        shown: root.kind === "risk"
        title: shown ? root.prompt.title : ""
        onDismissed: root.prompt.dismiss()
        function prepare() { riskField.text = root.cardState.riskInitial; riskField.errorText = "" }
        onShownChanged: if (shown) prepare()
        Component.onCompleted: if (shown) prepare()
        ZorvaneTextField {
            id: riskField
            objectName: "root-user-risk-field"
            label: "Score (0-100)"
            inputMethodHints: Qt.ImhDigitsOnly
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.prompt.dismiss() }
            ZorvaneButton {
                objectName: "root-user-risk-confirm"
                text: "Enregistrer"
                onClicked: {
                    riskField.errorText = root.cardState.riskError(riskField.text)
                    if (riskField.errorText.length === 0)
                        root.prompt.accept(riskField.text)
                }
            }
        }
    }

    ZorvaneDialogSheet {
        id: statusDialog
        parent: Overlay.overlay
        objectName: "root-user-status-dialog"
        shown: root.kind === "status"
        title: shown ? root.prompt.title : ""
        onDismissed: root.prompt.dismiss()
        onShownChanged: if (shown) reasonField.text = ""
        Component.onCompleted: if (shown) reasonField.text = ""
        Label {
            text: statusDialog.shown ? root.prompt.subject : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            text: statusDialog.shown ? root.prompt.consequence : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            id: reasonField
            objectName: "root-user-status-reason"
            label: "Motif optionnel"
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.prompt.dismiss() }
            ZorvaneButton {
                objectName: "root-user-status-confirm"
                text: statusDialog.shown ? root.prompt.confirmLabel : ""
                danger: root.cardState !== null && root.cardState.active
                onClicked: root.prompt.accept(reasonField.text)
            }
        }
    }

    ZorvaneDialogSheet {
        id: evaluationDialog
        parent: Overlay.overlay
        objectName: "root-user-evaluation-dialog"
        readonly property var outcome: root.cardState ? root.cardState.evaluation : ({})
        shown: root.kind === "evaluation"
        title: shown ? root.prompt.title : ""
        onDismissed: root.prompt.accept()
        Label {
            visible: text.length > 0
            text: evaluationDialog.outcome.message || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            objectName: "root-user-evaluation-score"
            text: evaluationDialog.outcome.score || ""
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        Repeater {
            model: evaluationDialog.outcome.flags || []
            delegate: RowLayout {
                required property var modelData
                spacing: 6
                Layout.fillWidth: true
                ZorvaneIcon { name: "warning"; size: 18; color: ZorvaneTheme.palette.warning }
                Label {
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
        }
        Label {
            visible: (evaluationDialog.outcome.flags || []).length === 0
            text: "Aucun signalement détecté."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.success
        }
        ZorvaneButton {
            objectName: "root-user-evaluation-close"
            text: "Fermer"
            onClicked: root.prompt.accept()
        }
    }

    Popup {
        id: rootUserEvaluating
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: rootUserEvaluating; name: "Évaluation en cours" }
        focus: true
        objectName: "root-user-evaluating"
        modal: true
        visible: root.cardState !== null && root.cardState.evaluating
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: Overlay.overlay
        background: Item {}
        BusyIndicator { running: true; palette.dark: ZorvaneTheme.palette.accent }
    }
}
