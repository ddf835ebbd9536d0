import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootSupervision

// "Litiges de séquestre": the disputed escrows page by page; one root
// proposes an outcome, another approves or rejects it, each with his PIN.
RootScaffold {
    id: root
    objectName: "root-escrow-disputes-screen"
    title: "Litiges de séquestre"
    eyebrow: "ROOT"

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "escrow-disputes-refresh"
                iconName: "refresh"
                toolTipText: "Rafraîchir"
                enabled: root.screenState.hasSession && !root.screenState.busy
                onClicked: root.screenState.refresh()
            }
        }
    ]

    readonly property RootEscrowDisputesScreenState screenState: RootEscrowDisputesScreenState {
        onNotice: (text, role) => notice.show(text, role)
    }

    SupervisionNotice { id: notice }

    ColumnLayout {
        width: parent.width
        spacing: 10

        Label {
            objectName: "escrow-disputes-no-session"
            visible: !root.screenState.hasSession
            text: "Une session Root active est requise."
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            topPadding: 48
            Layout.fillWidth: true
        }

        ProgressBar {
            visible: root.screenState.hasSession && root.screenState.busy
            indeterminate: true
            Layout.fillWidth: true
        }

        RowLayout {
            objectName: "escrow-disputes-error"
            visible: root.screenState.hasSession && root.screenState.errorMessage.length > 0
            spacing: 8
            Layout.fillWidth: true
            Label {
                textFormat: Text.PlainText
                text: root.screenState.errorMessage
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
            }
            ZorvaneIconButton {
                objectName: "escrow-disputes-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser"
                enabled: !root.screenState.busy
                onClicked: root.screenState.refresh()
            }
        }

        Label {
            objectName: "escrow-disputes-empty"
            visible: root.screenState.hasSession && root.screenState.emptyShown
            text: "Aucun séquestre en litige."
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }

        Repeater {
            model: root.screenState.hasSession ? root.screenState.cards : []
            delegate: RootPanel {
                id: card
                required property var modelData
                objectName: "escrow-dispute-" + modelData.escrowId
                implicitHeight: cardRow.implicitHeight + 2 * padding
                enabled: !root.screenState.busy
                Layout.fillWidth: true
                ZorvaneTile {
                    anchors.fill: parent
                    enabled: !card.modelData.unsettled
                    radius: 12
                    text: card.modelData.title
                    onClicked: root.screenState.examine(card.modelData.escrowId)
                }
                RowLayout {
                    id: cardRow
                    width: parent.width
                    spacing: 8
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            textFormat: Text.PlainText
                            text: card.modelData.title
                            font.bold: true
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: card.modelData.line
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                    }
                    // A dispute whose last step was lost takes none until it was read again.
                    ZorvaneButton {
                        objectName: "escrow-dispute-verify-" + card.modelData.escrowId
                        visible: card.modelData.unsettled
                        text: card.modelData.verifyLabel
                        variant: ZorvaneButton.Text
                        onClicked: root.screenState.refresh()
                    }
                    ZorvaneIcon {
                        visible: !card.modelData.unsettled
                        name: "chevron_right"
                        color: ZorvaneTheme.palette.textSecondary
                    }
                }
            }
        }

        ZorvaneButton {
            objectName: "escrow-disputes-more"
            visible: root.screenState.hasSession && root.screenState.hasMore
            text: "Voir la suite"
            variant: ZorvaneButton.Text
            enabled: !root.screenState.busy
            onClicked: root.screenState.showMore()
        }
    }

    ZorvaneDialogSheet {
        id: dialog
        objectName: "escrow-dispute-dialog"
        readonly property var facts: root.screenState.dialog
        shown: root.screenState.dialogOpen
        title: facts.title || ""
        onDismissed: root.screenState.closeDialog()

        Repeater {
            model: dialog.facts.lines || []
            delegate: Label {
                required property string modelData
                textFormat: Text.PlainText
                text: modelData
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
        }
        Rectangle {
            visible: (dialog.facts.proposalLines || []).length > 0
            implicitHeight: 1
            color: ZorvaneTheme.palette.border
            Layout.fillWidth: true
        }
        Repeater {
            model: dialog.facts.proposalLines || []
            delegate: Label {
                required property string modelData
                textFormat: Text.PlainText
                text: modelData
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
        }
        Label {
            objectName: "escrow-dispute-notice"
            visible: (dialog.facts.notice || "").length > 0
            textFormat: Text.PlainText
            text: dialog.facts.notice || ""
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.warning
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            objectName: "escrow-dispute-outcome"
            visible: dialog.facts.mayAct === true && dialog.facts.hasProposal !== true
            label: "Issue proposée"
            model: [{ value: "released", text: "Libérer au bénéficiaire" }, { value: "cancelled", text: "Rembourser le payeur" }]
            textRole: "text"
            valueRole: "value"
            currentIndex: root.screenState.outcome === "cancelled" ? 1 : 0
            onActivated: root.screenState.outcome = currentValue
            Layout.topMargin: 12
            Layout.fillWidth: true
        }
        ZorvaneTextArea {
            objectName: "escrow-dispute-reason"
            visible: dialog.facts.mayAct === true
            label: dialog.facts.reasonLabel || ""
            text: root.screenState.reason
            onTextChanged: if (text !== root.screenState.reason) root.screenState.reason = text
            helperText: root.screenState.reason.length + " / 500"
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            objectName: "escrow-dispute-evidence"
            visible: dialog.facts.mayAct === true && dialog.facts.hasProposal !== true
            label: "Référence du dossier vérifié"
            text: root.screenState.evidence
            maximumLength: 160
            helperText: root.screenState.evidence.length + " / 160"
            onTextEdited: root.screenState.evidence = text
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "escrow-dispute-close"
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: root.screenState.closeDialog()
            }
            ZorvaneButton {
                objectName: "escrow-dispute-reject"
                visible: dialog.facts.mayAct === true && dialog.facts.hasProposal === true
                text: "Rejeter"
                variant: ZorvaneButton.Outlined
                enabled: root.screenState.ready
                onClicked: root.screenState.choose("reject")
            }
            ZorvaneButton {
                objectName: "escrow-dispute-approve"
                visible: dialog.facts.mayAct === true && dialog.facts.hasProposal === true
                text: "Approuver"
                enabled: root.screenState.ready
                onClicked: root.screenState.choose("approve")
            }
            ZorvaneButton {
                objectName: "escrow-dispute-propose"
                visible: dialog.facts.mayAct === true && dialog.facts.hasProposal !== true
                text: "Proposer"
                enabled: root.screenState.ready
                onClicked: root.screenState.choose("propose")
            }
        }
    }
}
