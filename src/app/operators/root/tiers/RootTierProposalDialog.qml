import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.RootTiers

// "Attribution du niveau": the account read again, its present tier and
// limit, the tiers the root may assign and the reason; the proposal waits
// for another root. A change of viewer closes it without a result.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Attribution du niveau" }
    focus: true
    header: ZorvaneDialogTitle { dialog: root }
    objectName: "tier-proposal-dialog"
    property bool shown: false
    // {approvalId, unchanged} of a recorded proposal, or {} when closed.
    signal finished(var proposal)

    function openFor(account, hint, actorId, tiers, viewerScope) {
        proposal.actorId = actorId
        proposal.tiers = tiers
        proposal.viewerScope = viewerScope
        proposal.pendingHint = hint
        proposal.account = account
        reason.text = ""
        root.shown = true
        Later.invoke(proposal, "reload")
    }
    function closeWith(result) {
        if (!root.shown)
            return
        root.shown = false
        if (Object.keys(result).length === 0)
            proposal.dismiss()
        root.finished(result)
    }

    RootTierProposalDialogState {
        id: proposal
        onProposed: result => root.closeWith(result)
        onCloseRequested: root.closeWith({})
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    visible: shown
    closePolicy: proposal.submitting ? Popup.NoAutoClose : Popup.CloseOnEscape
    width: shown && parent ? Math.min(parent.width - 32, 560) : 560
    height: shown && parent ? Math.min(content.implicitHeight + 48, parent.height - 32) : 400
    padding: 20
    enter: Transition {}
    exit: Transition {}
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    onClosed: if (root.shown) root.closeWith({})

    contentItem: Flickable {
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: content
            width: parent.width
            spacing: 10
            InfoSectionHeading {
                title: "Attribution du niveau"
                text: "Un autre Root actif doit examiner la proposition et la confirmer avec son PIN."
                Layout.fillWidth: true
            }
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: proposal.identityLines.join("\n")
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                color: ZorvaneTheme.palette.textPrimary
                font.pixelSize: 14
                Layout.fillWidth: true
            }
            Label {
                objectName: "selected-current-tier"
                text: proposal.currentTierLine
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                text: proposal.currentLimit
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                visible: !proposal.assignable
                text: "Ce compte doit être affecté et ouvert avant une attribution."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.warning
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: proposal.loading || proposal.submitting
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                text: proposal.loadError
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                visible: proposal.loadError.length > 0
                text: "Réessayer la lecture du compte"
                variant: ZorvaneButton.Outlined
                onClicked: proposal.reload()
            }
            Label {
                visible: proposal.pending
                text: "Une demande attend une seconde validation pour ce compte."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.warning
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: proposal.assignable
                spacing: 10
                Layout.fillWidth: true
                Label {
                    text: "L’attribution administrative est gratuite et ne crée aucun abonnement. Les offres payantes indiquent leurs frais dans leur parcours."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "tier-selector-" + proposal.accountId
                    label: "Niveau cible"
                    model: proposal.options
                    textRole: "name"
                    valueRole: "code"
                    placeholderText: "Choisissez un niveau."
                    currentIndex: proposal.targetIndex
                    enabled: proposal.canPropose
                    errorText: proposal.tierError
                    onActivated: proposal.targetTier = currentValue
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: proposal.targetLimit
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneTextArea {
                    id: reason
                    objectName: "tier-reason"
                    label: "Motif de l’attribution"
                    minimumLines: 3
                    maximumLines: 3
                    maximumLength: 1000
                    enabled: proposal.canPropose
                    errorText: proposal.reasonError
                    onTextEdited: proposal.reason = text
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: proposal.submitError
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.danger
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "tier-propose"
                    text: proposal.submitting ? "Enregistrement…" : "Soumettre à la double validation"
                    enabled: proposal.canPropose
                    onClicked: proposal.submit()
                    Layout.fillWidth: true
                }
            }
            ZorvaneButton {
                text: "Fermer"
                variant: ZorvaneButton.Text
                enabled: !proposal.submitting
                onClicked: root.closeWith({})
                Layout.alignment: Qt.AlignRight
            }
        }
    }
}
