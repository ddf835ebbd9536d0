import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Auth
import Zorvane.RootTiers

// One tier request reviewed by a second root: its dossier and the decision
// buttons, then the PIN on the keypad (the fourth digit sends). A tap
// outside never closes it; a change of viewer closes it without a result.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "tier-approval-dialog"
    property bool shown: false
    property string opener: ""
    // A confirmed status, or "" when closed without a decision.
    signal finished(string status, string opener)

    function openFor(approval, from, actorId, tiers, viewerScope) {
        dialogState.backToReview()
        dialogState.notes = ""
        root.opener = from
        dialogState.approval = approval
        dialogState.actorId = actorId
        dialogState.tiers = tiers
        dialogState.viewerScope = viewerScope
        root.shown = true
    }
    function closeWith(status) {
        if (!root.shown)
            return
        root.shown = false
        if (status.length === 0)
            dialogState.dismiss()
        root.finished(status, root.opener)
    }

    RootTierApprovalDialogState {
        id: dialogState
        onDecided: status => root.closeWith(status)
        onCloseRequested: root.closeWith("")
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    visible: shown
    closePolicy: dialogState.busy ? Popup.NoAutoClose : Popup.CloseOnEscape
    width: shown && parent ? Math.min(parent.width - 32, 560) : 560
    height: shown && parent ? Math.min(implicitHeight, parent.height - 32) : 400
    padding: dialogState.pinStep ? 0 : 20
    title: dialogState.title
    background: Rectangle {
        radius: 16
        color: dialogState.pinStep ? "transparent" : ZorvaneTheme.palette.surface
        border.color: dialogState.pinStep ? "transparent" : ZorvaneTheme.palette.border
    }
    header: Label {
        visible: !dialogState.pinStep
        text: root.title
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
    }
    enter: Transition {}
    exit: Transition {}
    onClosed: if (root.shown) root.closeWith("")

    contentItem: Item {
        implicitHeight: dialogState.pinStep ? pinPanel.implicitHeight : review.implicitHeight

        Flickable {
            anchors.fill: parent
            visible: !dialogState.pinStep
            contentHeight: review.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: review
                width: parent.width
                spacing: 10
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "tier-approval-dossier"
                    text: dialogState.reviewLines.join("\n")
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 14
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: dialogState.ownNotice
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.warning
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Label {
                    visible: !dialogState.complete
                    text: "Dossier incomplet. Actualisez avant de prendre une décision."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.warning
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                ZorvaneTextArea {
                    id: notesField
                    objectName: "tier-approval-notes"
                    label: "Note de décision (facultative)"
                    enabled: !dialogState.busy
                    maximumLength: dialogState.notesMaximum
                    minimumLines: 1
                    maximumLines: dialogState.premium ? 1 : 2
                    submitOnEnter: dialogState.premium
                    text: dialogState.notes
                    onTextEdited: {
                        dialogState.notes = text
                        if (text !== dialogState.notes)
                            text = dialogState.notes
                    }
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0 && !dialogState.pinStep
                    text: dialogState.errorText
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.danger
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                ProgressBar {
                    visible: dialogState.busy
                    indeterminate: true
                    Layout.fillWidth: true
                }
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Item { Layout.fillWidth: true }
                    ZorvaneButton {
                        text: "Fermer"
                        variant: ZorvaneButton.Text
                        enabled: !dialogState.busy
                        onClicked: root.closeWith("")
                    }
                    ZorvaneButton {
                        objectName: "reject-tier-approval"
                        text: "Rejeter"
                        variant: ZorvaneButton.Outlined
                        enabled: !dialogState.busy && dialogState.canReject
                        onClicked: dialogState.reject()
                    }
                    ZorvaneButton {
                        objectName: "approve-tier-approval"
                        text: "Valider"
                        enabled: !dialogState.busy && dialogState.canApprove
                        onClicked: dialogState.approve()
                    }
                }
            }
        }

        // The PIN step takes the keyboard's digits as the keypad's, also
        // after a press on the keypad.
        FocusScope {
            id: pinKeys
            anchors.fill: parent
            visible: dialogState.pinStep
            focus: dialogState.pinStep
            onVisibleChanged: if (visible) forceActiveFocus()
            Keys.onPressed: event => { event.accepted = dialogState.typeKey(event.key, event.text) }

            ZorvanePinEntryPanel {
                id: pinPanel
                objectName: "tier-approval-pin"
                anchors.fill: parent
                title: dialogState.pinTitle
                subtitle: dialogState.pinMessage
                digitCount: dialogState.digitCount
                busy: dialogState.busy
                errorText: dialogState.errorText
                icon: "lock"
                biometricAvailable: false
                cancelAvailable: true
                cancelLabel: "Retour à la demande"
                onDigitPressed: digit => dialogState.digit(digit)
                onBackspacePressed: dialogState.erase()
                onCancelPressed: dialogState.backToReview()
            }
        }
    }
}
